// Building the main window's contents: title row, file selection panel, step
// panel, log panel and status bar.
#include "app/share_layout.h"
#include "app/vellumora_app.h"
#include "dialogs/styles.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vellumora::app {
namespace {

// The title is also the accessible name. A null parent is fine for a panel that goes into a
// layout, which then gives it one.
QGroupBox* create_titled_panel(const QString& title, QWidget* parent)
{
    auto* panel = new QGroupBox(title, parent);
    dialogs::apply_named_style(panel, dialogs::NamedStyle::title_frame);
    panel->setFlat(true);
    panel->setAccessibleName(title);
    return panel;
}

// A label's accessible name is its current text, so screen readers follow
// the changing counts and messages.
QLabel* create_label(const QString& text, dialogs::NamedStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    dialogs::apply_named_style(label, style);
    return label;
}

}  // namespace

// The button is made without a parent and gets one from the layout it is added to. A null
// operation gives a button that is visible but disabled. The button is not entered in
// locked_during_run_; the caller does that where it is wanted.
QPushButton* VellumoraApp::create_button(const QString& caption, void (VellumoraApp::*operation)())
{
    QPushButton* button = dialogs::make_action_button(caption);
    if (operation != nullptr) {
        connect(button, &QPushButton::clicked, this, operation);
    } else {
        // Its dialog does not exist in this program yet.
        button->setEnabled(false);
    }
    return button;
}

void VellumoraApp::add_shortcut(QPushButton* button, const QKeySequence& keys)
{
    // A shortcut of its own rather than the button's: a button's shortcut
    // is reset whenever its caption changes, as the start button's does.
    auto* shortcut = new QShortcut(keys, root);
    // Goes through click() and not straight to the operation: click() does nothing on a disabled
    // button, so the keys are dead for as long as the button is.
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    button->setToolTip(QStringLiteral("快捷键: ") + keys.toString(QKeySequence::NativeText));
}

// Builds the window from top to bottom and sets the widget members on the way, such as
// file_count_label, steps_tree, log_text and status_var. Code that uses those pointers must not
// run before it.
void VellumoraApp::create_widgets()
{
    auto* main_frame = new QWidget(root);
    main_frame->setObjectName(QStringLiteral("main_frame"));
    dialogs::apply_named_style(main_frame, dialogs::NamedStyle::main_frame);
    main_frame->setAttribute(Qt::WA_StyledBackground, true);
    root->setCentralWidget(main_frame);

    auto* rows = new QVBoxLayout(main_frame);
    rows->setContentsMargins(20, 20, 20, 20);
    // No spacing of the layout's own: the gaps between the rows are the addSpacing calls, which
    // would otherwise come out larger than their numbers.
    rows->setSpacing(0);
    rows->addWidget(create_title_row());
    rows->addSpacing(20);
    rows->addWidget(create_file_panel());
    rows->addSpacing(15);

    auto* content = new QWidget(main_frame);
    content->setObjectName(QStringLiteral("content_area"));
    // The one row with a stretch factor, so extra height goes to the two large panels while title,
    // file panel and status row keep theirs.
    rows->addWidget(content, 1);
    // 15 pixels below the two panels inside the content area, 15 below the area.
    rows->addSpacing(15 + 15);
    root->setMinimumSize(900, 600);
    // Let the window settle once before the two large panels are built.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The events handled just above ran before steps_tree, log_text, status_var and progress_bar
    // were made. A handler that can be called at that point must not touch them.
    auto* columns = new ShareLayout(9, 1, 20);
    content->setLayout(columns);
    columns->add_column(create_step_panel());
    columns->add_column(create_log_panel(), 200);

    status_var = create_label(QStringLiteral("就绪"), dialogs::NamedStyle::info_label, main_frame);
    status_var->setObjectName(QStringLiteral("status_bar"));
    status_var->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_var->setAccessibleDescription(QStringLiteral("状态栏"));
    // Shown from the first run on: documents done out of the run's total.
    progress_bar = new QProgressBar(main_frame);
    progress_bar->setObjectName(QStringLiteral("progress_bar"));
    progress_bar->setAccessibleName(QStringLiteral("处理进度"));
    // Qt fills in the value and the maximum: 3 documents done of 12 show as "3/12".
    progress_bar->setFormat(QStringLiteral("%v/%m"));
    progress_bar->setFixedWidth(220);
    progress_bar->setVisible(false);
    auto* status_row = new QHBoxLayout;
    status_row->setSpacing(10);
    // The text takes the width that the bar leaves. A hidden bar takes none, so the status then
    // fills the row, and it shrinks by 220 pixels and the spacing when the bar appears.
    status_row->addWidget(status_var, 1);
    status_row->addWidget(progress_bar);
    // Adds to the 30 pixels already below the content area, so the status row starts 40 below the
    // panels.
    rows->addSpacing(10);
    rows->addLayout(status_row);
}

// Has no parent until create_widgets adds the row to its layout. Sets identification_button, the
// one button here that is needed again later.
QWidget* VellumoraApp::create_title_row()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("title_row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        create_label(QStringLiteral("Vellumora"), dialogs::NamedStyle::title_label, row));
    // Takes the free width and so pushes the buttons to the right edge.
    layout->addStretch(1);
    layout->addSpacing(25);
    QPushButton* settings = create_button(QStringLiteral("设置"), &VellumoraApp::open_settings_dialog);
    // create_button does not fill this list. A new button that must not be used during a run has
    // to be added by hand, as here.
    locked_during_run_.push_back(settings);
    layout->addWidget(settings);
    layout->addSpacing(25 + 5);

    identification_button =
        create_button(QStringLiteral("⚙️"), &VellumoraApp::toggle_identification_mode);
    identification_button->setObjectName(QStringLiteral("identification_button"));
    identification_button->setAccessibleName(QStringLiteral("元素识别模式"));
    // The width follows the font instead of the caption: three zeros and 26 pixels. With digits 8
    // pixels wide that is 24 + 26 = 50.
    identification_button->setFixedWidth(
        identification_button->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 26);
    // Installed for good, whether or not the identification mode is on, so that the button can
    // show its hint at any time.
    identification_button->installEventFilter(this);
    layout->addWidget(identification_button);
    layout->addSpacing(5);
    return row;
}

// Two halves with equal stretch share the panel's width: the documents on the left, the output
// folder on the right.
QWidget* VellumoraApp::create_file_panel()
{
    QGroupBox* panel = create_titled_panel(QStringLiteral("文件选择"), nullptr);
    panel->setObjectName(QStringLiteral("file_panel"));
    auto* panel_layout = new QVBoxLayout(panel);
    dialogs::set_titled_panel_margins(panel_layout, 10);

    auto* halves = new QHBoxLayout;
    halves->setSpacing(20);
    panel_layout->addLayout(halves);

    auto* left = new QHBoxLayout;
    left->setSpacing(10);
    QPushButton* choose_documents =
        create_button(QStringLiteral("选择Word文档"), &VellumoraApp::select_files);
    locked_during_run_.push_back(choose_documents);
    add_shortcut(choose_documents, QKeySequence(Qt::CTRL | Qt::Key_O));
    left->addWidget(choose_documents);
    // The text for an empty choice. show_document_choice writes the same sentence with the real
    // count after every change, so the two wordings have to agree.
    file_count_label =
        create_label(QStringLiteral("已选择 0 个文件"), dialogs::NamedStyle::info_label, panel);
    file_count_label->setObjectName(QStringLiteral("file_count_label"));
    left->addWidget(file_count_label);
    // Not entered in locked_during_run_: the list may be opened during a run, and its dialog
    // disables the remove button by itself.
    left->addWidget(
        create_button(QStringLiteral("查看文件列表"), &VellumoraApp::show_files_dialog));
    left->addStretch(1);
    halves->addLayout(left, 1);

    auto* right = new QHBoxLayout;
    right->setSpacing(10);
    QPushButton* choose_folder =
        create_button(QStringLiteral("选择输出文件夹"), &VellumoraApp::select_output_folder);
    locked_during_run_.push_back(choose_folder);
    add_shortcut(choose_folder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    right->addWidget(choose_folder);
    // output_folder is read once, here, and must have its value before the panel is built. After
    // that select_output_folder rewrites the label, with the same words in front.
    output_folder_label =
        create_label(QStringLiteral("输出文件夹: ") + QString::fromStdString(output_folder),
                     dialogs::NamedStyle::info_label, panel);
    output_folder_label->setObjectName(QStringLiteral("output_folder_label"));
    // A long working directory must not widen the window.
    output_folder_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy lets the layout shrink the label to nothing; this minimum keeps a piece
    // of the path in sight.
    output_folder_label->setMinimumWidth(50);
    right->addWidget(output_folder_label, 1);
    halves->addLayout(right, 1);
    return panel;
}

// Three parts from top to bottom: the buttons that fill the step list, the list itself, which
// takes the extra height, and the buttons that change or run it. Sets steps_tree and start_button.
QWidget* VellumoraApp::create_step_panel()
{
    QGroupBox* panel = create_titled_panel(QStringLiteral("处理步骤配置"), nullptr);
    panel->setObjectName(QStringLiteral("step_panel"));
    auto* layout = new QVBoxLayout(panel);
    dialogs::set_titled_panel_margins(layout);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    QPushButton* configure =
        create_button(QStringLiteral("配置处理步骤"), &VellumoraApp::open_step_config_dialog);
    locked_during_run_.push_back(configure);
    add_shortcut(configure, QKeySequence(Qt::CTRL | Qt::Key_N));
    top->addWidget(configure);
    top->addStretch(1);
    top->addSpacing(5);
    QPushButton* load_history =
        create_button(QStringLiteral("加载历史步骤"), &VellumoraApp::load_history_steps_to_main);
    locked_during_run_.push_back(load_history);
    top->addWidget(load_history);
    top->addSpacing(5 + 5);
    // Stays usable during a run, as it adds the steps to the history and leaves the step list
    // itself unchanged.
    top->addWidget(
        create_button(QStringLiteral("保存为历史步骤"), &VellumoraApp::save_steps_as_history));
    layout->addLayout(top);
    layout->addSpacing(10);

    steps_tree = new QTreeWidget(panel);
    steps_tree->setObjectName(QStringLiteral("steps_tree"));
    steps_tree->setAccessibleName(QStringLiteral("处理步骤列表"));
    steps_tree->setColumnCount(2);
    steps_tree->setHeaderLabels({QStringLiteral("步骤"), QStringLiteral("描述")});
    steps_tree->setRootIsDecorated(false);
    steps_tree->setUniformRowHeights(true);
    steps_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    steps_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    steps_tree->header()->setMinimumSectionSize(80);
    steps_tree->header()->setStretchLastSection(true);
    steps_tree->setColumnWidth(0, 100);
    steps_tree->setColumnWidth(1, 500);
    steps_tree->setMinimumWidth(100 + 300 + 20);
    // A double click or Enter edits a step, Delete deletes it; the context
    // menu offers both and a copy.
    connect(steps_tree, &QTreeWidget::itemDoubleClicked, this, [this] { edit_step(); });
    steps_tree->installEventFilter(this);
    steps_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(steps_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // An empty pointer means that there is no menu for this place. exec() waits for
                // the choice, so the menu lives until its action has been triggered and is freed
                // afterwards.
                if (std::unique_ptr<QMenu> menu = build_step_menu(position)) {
                    // The signal gives the position within the viewport, below the header, so it
                    // is the viewport that must map it to the screen; the tree itself would place
                    // the menu too high.
                    menu->exec(steps_tree->viewport()->mapToGlobal(position));
                }
            });
    layout->addWidget(steps_tree, 1);
    layout->addSpacing(10);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    // The order here is the order from left to right. Each entry gets the same treatment in the
    // loop, including the lock during a run.
    const std::pair<QString, void (VellumoraApp::*)()> step_buttons[] = {
        {QStringLiteral("删除选中步骤"), &VellumoraApp::delete_step},
        {QStringLiteral("上移"), &VellumoraApp::move_step_up},
        {QStringLiteral("下移"), &VellumoraApp::move_step_down},
    };
    for (const auto& [caption, operation] : step_buttons) {
        QPushButton* button = create_button(caption, operation);
        locked_during_run_.push_back(button);
        bottom->addWidget(button);
        bottom->addSpacing(5);
    }
    bottom->addStretch(1);
    QPushButton* preview = create_button(QStringLiteral("预览"), &VellumoraApp::preview_files);
    preview->setObjectName(QStringLiteral("preview_button"));
    locked_during_run_.push_back(preview);
    add_shortcut(preview, QKeySequence(Qt::CTRL | Qt::Key_P));
    bottom->addWidget(preview);
    bottom->addSpacing(5);
    // Kept in a member because its caption changes later, and left out of locked_during_run_,
    // unlike the preview button beside it.
    start_button = create_button(QStringLiteral("开始处理"), &VellumoraApp::process_files);
    start_button->setObjectName(QStringLiteral("start_button"));
    add_shortcut(start_button, QKeySequence(Qt::Key_F5));
    bottom->addWidget(start_button);
    bottom->addSpacing(5);
    layout->addLayout(bottom);
    return panel;
}

// Sets log_text, which has to exist before the first message is logged to it.
QWidget* VellumoraApp::create_log_panel()
{
    QGroupBox* panel = create_titled_panel(QStringLiteral("处理日志"), nullptr);
    panel->setObjectName(QStringLiteral("log_panel"));
    auto* layout = new QVBoxLayout(panel);
    dialogs::set_titled_panel_margins(layout);

    log_text = new QPlainTextEdit(panel);
    log_text->setObjectName(QStringLiteral("log_text"));
    log_text->setAccessibleName(QStringLiteral("处理日志"));
    log_text->setReadOnly(true);
    log_text->setFont(QFont(dialogs::ui_font_family, 9));
    log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks between words where it can and inside a word where it must, so that a long path
    // without spaces still wraps within the panel.
    log_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    log_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The panel's width comes from the layout, never from the text.
    log_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Sets no minimum of its own; together with the Ignored policy the text may shrink as far as
    // the layout asks.
    log_text->setMinimumSize(0, 0);
    layout->addWidget(log_text);
    return panel;
}

}  // namespace vellumora::app
