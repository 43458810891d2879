/*
 * Gives the program its look in two parts: one application-wide setup, and small helpers that mark
 * or size single widgets. A helper writes a style name into a widget's "styleClass" property, and
 * the style sheet selects on that property together with the widget's class. The setup installs
 * the toolkit style, fonts and palette before the sheet, which it completes with values known only
 * at run time. The row height constant feeds both the sheet and the table sizing, so the two
 * agree.
 */
#include "dialogs/styles.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeView>
#include <QWidget>

namespace vellumora::dialogs {
namespace {

// Maps a named look to the text the sheet's selectors compare with; a change here needs the same
// change there. Frame and label titles share "Title" because the selectors also name the class,
// QGroupBox or QLabel.
const char* style_class_name(NamedStyle style)
{
    switch (style) {
        case NamedStyle::title_frame:
            return "Title";
        case NamedStyle::action_button:
            return "Action";
        case NamedStyle::title_label:
            return "Title";
        case NamedStyle::section_label:
            return "Section";
        case NamedStyle::info_label:
            return "Info";
        case NamedStyle::main_frame:
            return "Main";
        case NamedStyle::plain_dialog:
            return "Plain";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn about a missing case.
    return "";
}

// Colours, fonts and spacing of the program's look. Fonts name the family
// explicitly so that substitution picks a CJK font on systems without it.
const char* const style_sheet = R"(
QMainWindow, QDialog { background: #f8f9fa; }
QWidget[styleClass="Main"] { background: #f8f9fa; }
QGroupBox[styleClass="Title"] {
    background: #f8f9fa; border: 1px solid #dee2e6; border-radius: 0px;
    margin-top: 12px; font-family: "微软雅黑"; font-size: 12pt; font-weight: bold;
}
QGroupBox[styleClass="Title"]::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 8px; top: 0px;
    padding: 0px 4px; color: #4a90e2; background: #f8f9fa;
}
QPushButton[styleClass="Action"] {
    font-family: "微软雅黑"; font-size: 10pt; color: #333333; background: #f8f9fa;
    padding: 3px 10px; border: 1px solid #ced4da; border-radius: 0px;
}
QPushButton[styleClass="Action"]:hover { background: #e9ecef; }
QPushButton[styleClass="Action"]:pressed { background: #e9ecef; border: 1px solid #ced4da; }
QPushButton[styleClass="Action"]:disabled { color: #9aa0a6; }
QLabel[styleClass="Title"] {
    font-family: "微软雅黑"; font-size: 16pt; font-weight: bold; color: #4a90e2;
    background: #f8f9fa; padding-bottom: 10px;
}
QLabel[styleClass="Section"] {
    font-family: "微软雅黑"; font-size: 11pt; font-weight: bold; color: #333333;
    background: #f8f9fa; padding: 5px 0px;
}
QLabel[styleClass="Info"] {
    font-family: "微软雅黑"; font-size: 10pt; color: #333333; background: #f8f9fa;
}
QLabel#status_bar {
    border: 1px solid #adb5bd; border-right-color: white; border-bottom-color: white;
    padding: 2px 4px;
}
QTreeView, QTreeWidget, QTableView, QListView {
    font-family: "微软雅黑"; font-size: 9pt; color: #333333; background: white;
    border: 1px solid #ced4da; selection-background-color: #4a90e2; selection-color: white;
}
QTreeView::item:selected { background: #4a90e2; color: white; }
QHeaderView::section {
    font-family: "微软雅黑"; font-size: 10pt; font-weight: bold; color: #333333;
    background: #e9ecef; padding: 5px; border: none; border-right: 1px solid #dee2e6;
    border-bottom: 1px solid #dee2e6;
}
QHeaderView::section:hover { background: #dee2e6; }
QLineEdit { font-family: "微软雅黑"; font-size: 10pt; padding: 4px; border: 1px solid #ced4da; }
QComboBox { font-family: "微软雅黑"; font-size: 10pt; padding: 4px; }
QSpinBox, QDoubleSpinBox { font-family: "微软雅黑"; font-size: 10pt; padding: 4px; }
QSpinBox:disabled, QDoubleSpinBox:disabled { color: #9aa0a6; }
)";

}  // namespace

QPushButton* make_button(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Set once from the caption; a later setText() does not change it.
    button->setAccessibleName(caption);
    // Qt turns autoDefault on for buttons inside a QDialog, so it has to be switched off
    // explicitly.
    button->setAutoDefault(false);
    return button;
}

QPushButton* make_action_button(const QString& caption, QWidget* parent)
{
    QPushButton* button = make_button(caption, parent);
    apply_named_style(button, NamedStyle::action_button);
    return button;
}

// Call it before the widget is first shown: Qt does not re-evaluate property selectors by itself
// when a property changes on a polished widget.
void apply_named_style(QWidget* widget, NamedStyle style)
{
    widget->setProperty("styleClass", QString::fromLatin1(style_class_name(style)));
}

void set_height_in_rows(QTreeView* table, int rows)
{
    // The headings' height comes from the style sheet, which polishing applies.
    table->ensurePolished();
    // The header is a widget of its own and needs its own polishing before sizeHint() counts the
    // sheet's font and padding.
    table->header()->ensurePolished();
    // With a 30 pixel header, 5 rows and a 1 pixel frame this gives 30 + 5 * 28 + 2 = 172. It is a
    // minimum, so a layout may still make the table taller.
    table->setMinimumHeight(table->header()->sizeHint().height() + rows * table_row_height +
                            2 * table->frameWidth());
}

void set_titled_panel_margins(QLayout* layout, int extra_bottom)
{
    // The order is left, top, right, bottom: by default 15, 25, 15, 15, and an extra_bottom of 5
    // makes the last one 20.
    layout->setContentsMargins(15, 15 + 10, 15, 15 + extra_bottom);
}

void setup_styles()
{
    const QStringList available = QStyleFactory::keys();
    const QString native = QStringLiteral("windowsvista");
    // The style comes first because the standard palette read below belongs to it.
    QApplication::setStyle(
        available.contains(native, Qt::CaseInsensitive) ? native : QStringLiteral("Fusion"));

    // The substitutes are tried in this order when the family itself is not installed.
    QFont::insertSubstitutions(
        ui_font_family,
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Source Han Sans SC")});
    QFont base(ui_font_family, 10);
    QApplication::setFont(base);

    // Taken before the program's palette replaces it.
    const QColor toolkit_window = QApplication::style()->standardPalette().color(QPalette::Window);
    // Starting from the current palette keeps the toolkit's colours for the roles not set below.
    QPalette palette = QApplication::palette();
    // The same colour as #f8f9fa in the sheet; change both together.
    palette.setColor(QPalette::Window, QColor(0xf8, 0xf9, 0xfa));
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::ButtonText, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xf8, 0xf9, 0xfa));
    palette.setColor(QPalette::Highlight, QColor(0x4a, 0x90, 0xe2));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);

    // Two rules need run-time values: the row height becomes "28px", and plain dialogs get the
    // toolkit's window colour saved above. The attribute selector is more specific than the
    // general QDialog rule, so it wins.
    qApp->setStyleSheet(
        QString::fromUtf8(style_sheet) +
        QStringLiteral("QTreeView::item { height: %1px; }\n").arg(table_row_height) +
        QStringLiteral("QDialog[styleClass=\"Plain\"] { background: %1; }\n")
            .arg(toolkit_window.name()));
}

}  // namespace vellumora::dialogs
