// Choosing the documents and the output folder, and the list of chosen documents.
#include "app/vellumora_app.h"
#include "dialogs/styles.h"

#include "platform/paths.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <set>

namespace vellumora::app {

void VellumoraApp::select_files()
{
    const QStringList chosen = dialogs_->choose_files(
        QStringLiteral("选择Word文档"), QString::fromStdString(last_open_folder),
        {QStringLiteral("Word文档 (*.docx)"), QStringLiteral("所有文件 (*.*)")});
    // A cancelled dialog must stop here: choose_documents clears the old choice first and then
    // reads the front of the new one.
    if (chosen.isEmpty()) {
        return;
    }
    choose_documents(chosen);
}

namespace {

// A relative path is resolved against the working directory at the time of the call; an absolute
// one comes back as it is. The file need not exist.
QString absolute(const QString& path) { return QDir::current().absoluteFilePath(path); }

// Looks at the text after the last dot only, in lower case: "report.v2.DOCX" gives "docx" and
// passes.
bool is_document(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == QStringLiteral("docx") || suffix == QStringLiteral("docm");
}

}  // namespace

// Replaces the earlier choice and keeps the order given. The list must not be empty, because its
// first path decides the remembered folder. Types and duplicates are not checked here, unlike in
// add_documents.
void VellumoraApp::choose_documents(const QStringList& documents)
{
    selected_files.clear();
    for (const QString& path : documents) {
        selected_files.push_back(absolute(path).toStdString());
    }
    remember_document_folder(selected_files.front());
    show_document_choice(QStringLiteral("已选择 %1 个文件").arg(documents.size()));
}

// Extends the choice instead of replacing it. New paths go to the end in the order dropped, so the
// positions of the documents already chosen stay the same.
void VellumoraApp::add_documents(const QStringList& dropped)
{
    // Seeded with the present choice, so that the insert in take() fails both for a document
    // chosen before and for one repeated within the drop. With a and b chosen, dropping b, c, c
    // adds c once.
    std::set<std::string> known(selected_files.begin(), selected_files.end());
    const std::size_t before = selected_files.size();
    const auto take = [&](const QFileInfo& file) {
        const std::string path = absolute(file.filePath()).toStdString();
        if (known.insert(path).second) {
            selected_files.push_back(path);
        }
    };
    QStringList others;
    for (const QString& path : dropped) {
        const QFileInfo info(path);
        // A folder gives the documents directly inside it, sorted by name; its subfolders are not
        // searched. Its other files are passed over without the warning that a file dropped by
        // itself gets.
        if (info.isDir()) {
            // Word's lock files ("~$报告.docx") stand beside open documents.
            for (const QFileInfo& file :
                 QDir(path).entryInfoList({QStringLiteral("*.docx"), QStringLiteral("*.docm")},
                                          QDir::Files, QDir::Name)) {
                if (!file.fileName().startsWith(QStringLiteral("~$"))) {
                    take(file);
                }
            }
        } else if (is_document(info)) {
            take(info);
        } else {
            others << info.fileName();
        }
    }
    if (!others.isEmpty()) {
        dialogs_->warning(QStringLiteral("警告"),
                          QStringLiteral("以下文件不是Word文档，未添加:\n") + others.join(u'\n'));
    }
    const std::size_t added = selected_files.size() - before;
    // Must come before selected_files[before] is read: with nothing added, that index is one past
    // the end.
    if (added == 0) {
        log(QStringLiteral("没有添加新的文件"));
        return;
    }
    remember_document_folder(selected_files[before]);
    show_document_choice(QStringLiteral("已添加 %1 个文件, 共选择 %2 个文件")
                             .arg(added)
                             .arg(selected_files.size()));
}

// The positions are indexes into selected_files and must be in range; their order and repeats do
// not matter.
void VellumoraApp::remove_documents(std::vector<std::size_t> positions)
{
    // Erasing from the back keeps the smaller positions valid. For 1 and 3 in a, b, c, d, first d
    // goes and then b; the other way round, index 3 would lie past the end once b is gone.
    std::ranges::sort(positions, std::greater<>());
    // A position given twice would erase the neighbour that moved into the gap. Equal values stand
    // side by side after the sort, as unique() needs.
    const auto last = std::ranges::unique(positions).begin();
    positions.erase(last, positions.end());
    for (const std::size_t position : positions) {
        selected_files.erase(selected_files.begin() + static_cast<std::ptrdiff_t>(position));
    }
    show_document_choice(QStringLiteral("已移除 %1 个文件, 共选择 %2 个文件")
                             .arg(positions.size())
                             .arg(selected_files.size()));
}

void VellumoraApp::remember_document_folder(const std::string& document)
{
    last_open_folder =
        platform::path_to_utf8(platform::path_from_utf8(document).parent_path());
    save_folder_config();
}

// The last step of choosing, adding and removing, called once selected_files has its new contents,
// since the label counts them.
void VellumoraApp::show_document_choice(const QString& message)
{
    file_count_label->setText(QStringLiteral("已选择 %1 个文件").arg(selected_files.size()));
    log(message);
    // The counts of an earlier run belong to the documents it ran on.
    progress_bar->reset();
    progress_bar->setVisible(false);
}

void VellumoraApp::select_output_folder()
{
    const QString folder = dialogs_->choose_folder(QStringLiteral("选择输出文件夹"),
                                                   QString::fromStdString(last_output_folder));
    // A cancelled dialog leaves the output folder, its label and the saved settings as they were.
    if (folder.isEmpty()) {
        return;
    }
    output_folder = folder.toStdString();
    output_folder_label->setText(QStringLiteral("输出文件夹: ") + folder);
    last_output_folder = output_folder;
    save_folder_config();
    log(QStringLiteral("已设置输出文件夹: ") + folder);
}

// Builds the list without showing it and hands it to the caller, who owns it. The widgets inside
// belong to the dialog and go with it.
std::unique_ptr<QDialog> VellumoraApp::build_files_dialog()
{
    auto dialog = std::make_unique<QDialog>(root);
    dialog->setObjectName(QStringLiteral("files_dialog"));
    dialog->setWindowTitle(QStringLiteral("已选择的文件列表"));
    dialog->setModal(true);

    auto* outer = new QVBoxLayout(dialog.get());
    outer->setContentsMargins(10, 10, 10, 10);
    auto* panel = new QGroupBox(QStringLiteral("文件列表"), dialog.get());
    dialogs::apply_named_style(panel, dialogs::NamedStyle::title_frame);
    panel->setFlat(true);
    panel->setAccessibleName(QStringLiteral("文件列表"));
    outer->addWidget(panel);

    auto* inner = new QVBoxLayout(panel);
    dialogs::set_titled_panel_margins(inner);
    auto* table = new QTreeWidget(panel);
    table->setObjectName(QStringLiteral("files_tree"));
    table->setAccessibleName(QStringLiteral("文件路径"));
    table->setColumnCount(1);
    table->setHeaderLabels({QStringLiteral("文件路径")});
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->header()->setMinimumSectionSize(400);
    table->header()->setStretchLastSection(true);
    table->setColumnWidth(0, 700);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Row i shows selected_files[i]. The remove button relies on this when it passes row indexes
    // on as positions.
    for (const std::string& path : selected_files) {
        table->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(path)}));
    }
    inner->addWidget(table);

    auto* remove = dialogs::make_button(QStringLiteral("移除选中文件"));
    // Read once, while the dialog is built; a run in progress leaves the list open to view but not
    // to change.
    remove->setEnabled(!run_in_progress());
    // The dialog is the connection's context, so the handler, which holds the table's pointer,
    // cannot be called after the dialog is gone.
    connect(remove, &QPushButton::clicked, dialog.get(), [this, table] {
        std::vector<std::size_t> positions;
        for (QTreeWidgetItem* row : table->selectedItems()) {
            positions.push_back(static_cast<std::size_t>(table->indexOfTopLevelItem(row)));
        }
        if (positions.empty()) {
            dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要移除的文件"));
            return;
        }
        // The positions were gathered while the rows still matched the list. Deleting an item
        // takes it out of the table, so rows and list match again for the next removal.
        remove_documents(positions);
        qDeleteAll(table->selectedItems());
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(remove);
    inner->addLayout(buttons);

    // The place is that of the window frame's corner, as window managers take it.
    const QSize screen = root->screen()->geometry().size();
    dialog->resize(800, 400);
    // Half of 800 by 400 is taken off the middle of the screen: on 1920 by 1080 the corner lands
    // at 560, 340.
    dialog->move(screen.width() / 2 - 400, screen.height() / 2 - 200);
    return dialog;
}

void VellumoraApp::show_files_dialog()
{
    std::unique_ptr<QDialog> dialog = build_files_dialog();
    dialog->exec();
}

}  // namespace vellumora::app
