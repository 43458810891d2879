// The element identification mode: a tooltip with the class, name, member and
// path of the main-window widget under the pointer.
#include "app/vellumora_app.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace vellumora::app {
namespace {

// Sizes assumed for placing a tooltip, not the sizes it gets: show_tooltip_at fits the window to
// its text.
const QSize info_tooltip_size(300, 100);
const QSize hint_tooltip_size(200, 50);

// Each widget before the widgets inside it. Parts that a composite widget
// makes for itself (viewports, scroll bar containers: Qt names them "qt_…")
// belong to their owner, so hovering a table identifies the table.
void walk_widgets(QWidget* widget, const std::function<void(QWidget*)>& visit)
{
    visit(widget);
    for (QObject* child : widget->children()) {
        // Children also include layouts and other objects that are no widgets; the type test is
        // what makes the cast below valid. A skipped child takes its whole subtree with it.
        if (child->isWidgetType() && !child->objectName().startsWith(QStringLiteral("qt_"))) {
            walk_widgets(static_cast<QWidget*>(child), visit);
        }
    }
}

}  // namespace

// Puts the tooltip 10 pixels right of the widget, or left of it if the assumed width does not fit.
// On a screen 1920 wide, a widget at x 1700 and 100 wide gives 1810; 1810 + 300 is too far, so x
// becomes 1700 - 300 - 10 = 1390. Downwards it works alike: too low moves it above the widget, but
// not over the screen's top edge.
QPoint fit_tooltip(const QRect& widget, const QSize& screen, const QSize& assumed)
{
    int x = widget.x() + widget.width() + 10;
    int y = widget.y();
    if (x + assumed.width() > screen.width()) {
        x = widget.x() - assumed.width() - 10;
    }
    if (y + assumed.height() > screen.height()) {
        y = std::max(0, widget.y() - assumed.height() - 10);
    }
    return {x, y};
}

// Pairs member names with the pointers they hold at the time of the call. The tooltip members may
// still be null, which matches no widget in the walk. A new widget member has to be added here by
// hand to be shown by its name.
std::vector<std::pair<QString, QWidget*>> VellumoraApp::member_widgets() const
{
    return {
        {QStringLiteral("root"), root},
        {QStringLiteral("identification_button"), identification_button},
        {QStringLiteral("file_count_label"), file_count_label},
        {QStringLiteral("output_folder_label"), output_folder_label},
        {QStringLiteral("steps_tree"), steps_tree},
        {QStringLiteral("log_text"), log_text},
        {QStringLiteral("status_var"), status_var},
        {QStringLiteral("start_button"), start_button},
        {QStringLiteral("progress_bar"), progress_bar},
        {QStringLiteral("_tooltip_window"), _tooltip_window},
        {QStringLiteral("_tooltip_label"), _tooltip_label},
    };
}

// Null for a widget that was not recorded. The pointer leads into identification_infos_ and must
// not be kept past a change to it, such as the clear() when the mode ends.
const IdentificationInfo* VellumoraApp::identification_info(QWidget* widget) const
{
    const auto found = identification_infos_.constFind(widget);
    return found == identification_infos_.constEnd() ? nullptr : &found.value();
}

// Climbs from the widget to the main window and puts each name in front of the last, the class
// name standing in for a missing one. With an unnamed main window, the gear button gives
// "root.main_frame.title_row.identification_button".
QString VellumoraApp::_get_widget_path(QWidget* widget) const
{
    QStringList parts;
    for (QWidget* current = widget; current != nullptr && current != root;
         current = current->parentWidget()) {
        const QString name = current->objectName();
        parts.prepend(name.isEmpty() ? QString::fromLatin1(current->metaObject()->className())
                                     : name);
    }
    const QString root_name = root->objectName();
    parts.prepend(root_name.isEmpty() ? QStringLiteral("root") : root_name);
    return parts.join(QLatin1Char('.'));
}

void VellumoraApp::toggle_identification_mode()
{
    identification_mode = !identification_mode;
    if (identification_mode) {
        status_var->setText(QStringLiteral("界面元素识别模式已开启，请将鼠标悬停在元素上查看信息"));
        _enable_element_identification();
    } else {
        status_var->setText(QStringLiteral("界面元素识别模式已关闭"));
        _disable_element_identification();
        _hide_tooltip();
    }
}

// Takes a snapshot: type, name and path are worked out now for the widgets that exist now. A
// widget made later has no entry until the mode is switched on again.
void VellumoraApp::_enable_element_identification()
{
    const auto members = member_widgets();
    walk_widgets(root, [&](QWidget* widget) {
        IdentificationInfo info;
        info.type = QString::fromLatin1(widget->metaObject()->className());
        info.path = _get_widget_path(widget);
        // The first member holding the widget wins; code_name stays empty for a widget that no
        // listed member holds.
        for (const auto& [member, held] : members) {
            if (held == widget) {
                info.code_name = member;
                break;
            }
        }
        // Qt names no widget by itself; one the program left unnamed takes
        // the name of the member that holds it.
        info.name = !widget->objectName().isEmpty() ? widget->objectName()
                    : !info.code_name.isEmpty()     ? info.code_name
                                                    : QStringLiteral("无名称");
        identification_infos_.insert(widget, info);
        // Kept as a QPointer, which turns null if the widget is destroyed while the mode is on;
        // the map's key is used for lookup only.
        identified_widgets_.emplace_back(widget);
        // Qt keeps one entry per filter object, so the gear button, filtered since
        // create_title_row, does not report its events twice.
        widget->installEventFilter(this);
    });
    root->update();
}

void VellumoraApp::_disable_element_identification()
{
    for (const QPointer<QWidget>& widget : identified_widgets_) {
        // The main window keeps its close handling and the gear button its hint.
        if (widget != nullptr && widget != root && widget != identification_button) {
            widget->removeEventFilter(this);
        }
    }
    identified_widgets_.clear();
    identification_infos_.clear();
}

void VellumoraApp::_show_element_info(QWidget* widget)
{
    const IdentificationInfo* info = identification_info(widget);
    // Reached for widgets made after the snapshot, and for any widget once the mode is off and the
    // map is empty.
    if (info == nullptr) {
        return;
    }
    QStringList lines{QStringLiteral("类型: ") + info->type, QStringLiteral("名称: ") + info->name};
    if (!info->code_name.isEmpty()) {
        lines.append(QStringLiteral("代码变量名: ") + info->code_name);
    }
    lines.append(QStringLiteral("路径: ") + info->path);
    show_tooltip_at(widget, lines.join(QLatin1Char('\n')), info_tooltip_size);
}

// For short texts of the caller's own, without the recorded details; only the assumed size differs
// from the element tooltip.
void VellumoraApp::_show_tooltip(QWidget* widget, const QString& text)
{
    show_tooltip_at(widget, text, hint_tooltip_size);
}

void VellumoraApp::show_tooltip_at(QWidget* widget, const QString& text, QSize assumed)
{
    // One window is made on first use and then reused. As a child of the main window it is deleted
    // with it, and a later walk over the widgets finds it too.
    if (_tooltip_window == nullptr) {
        _tooltip_window = new QWidget(root, Qt::ToolTip | Qt::FramelessWindowHint);
        _tooltip_window->setObjectName(QStringLiteral("tooltip_window"));
        auto* layout = new QVBoxLayout(_tooltip_window);
        layout->setContentsMargins(0, 0, 0, 0);
        _tooltip_label = new QLabel(_tooltip_window);
        _tooltip_label->setObjectName(QStringLiteral("tooltip_label"));
        _tooltip_label->setStyleSheet(
            QStringLiteral("QLabel { background: #ffffe0; color: black; border: 1px solid black;"
                           " padding: 2px 5px; font-family: \"微软雅黑\"; font-size: 9pt; }"));
        layout->addWidget(_tooltip_label);
    }
    // A widget's own position is relative to its parent, so it is mapped to screen coordinates
    // before the tooltip is placed beside it.
    const QRect on_screen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QPoint place = fit_tooltip(on_screen, widget->screen()->geometry().size(), assumed);
    _tooltip_label->setText(text);
    // Comes after setText, so that the window takes the size of the new text and not of the one
    // before.
    _tooltip_window->adjustSize();
    _tooltip_window->move(place);
    _tooltip_window->show();
}

void VellumoraApp::_hide_tooltip()
{
    if (_tooltip_window != nullptr) {
        _tooltip_window->hide();
    }
}

}  // namespace vellumora::app
