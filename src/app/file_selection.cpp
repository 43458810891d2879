// Choosing the documents and the output folder, and the list of chosen documents.
#include "app/vellumora_app.h"
#include "dialogs/styles.h"

#include "platform/paths.h"

#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vellumora::app {

void VellumoraApp::select_files()
{
    const QStringList chosen = dialogs_->choose_files(
        QStringLiteral("选择Word文档"), QString::fromStdString(last_open_folder),
        {QStringLiteral("Word文档 (*.docx)"), QStringLiteral("所有文件 (*.*)")});
    if (chosen.isEmpty()) {
        return;
    }
    choose_documents(chosen);
}

void VellumoraApp::choose_documents(const QStringList& documents)
{
    selected_files.clear();
    for (const QString& path : documents) {
        selected_files.push_back(QDir::current().absoluteFilePath(path).toStdString());
    }
    const QString count_text = QStringLiteral("已选择 %1 个文件").arg(documents.size());
    file_count_label->setText(count_text);
    last_open_folder =
        platform::path_to_utf8(platform::path_from_utf8(selected_files.front()).parent_path());
    save_folder_config();
    log(count_text);
    // The counts of an earlier run belong to the documents it ran on.
    progress_bar->reset();
    progress_bar->setVisible(false);
}

void VellumoraApp::select_output_folder()
{
    const QString folder = dialogs_->choose_folder(QStringLiteral("选择输出文件夹"),
                                                   QString::fromStdString(last_output_folder));
    if (folder.isEmpty()) {
        return;
    }
    output_folder = folder.toStdString();
    output_folder_label->setText(QStringLiteral("输出文件夹: ") + folder);
    last_output_folder = output_folder;
    save_folder_config();
    log(QStringLiteral("已设置输出文件夹: ") + folder);
}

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
    for (const std::string& path : selected_files) {
        table->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(path)}));
    }
    inner->addWidget(table);

    // The place is that of the window frame's corner, as window managers take it.
    const QSize screen = root->screen()->geometry().size();
    dialog->resize(800, 400);
    dialog->move(screen.width() / 2 - 400, screen.height() / 2 - 200);
    return dialog;
}

void VellumoraApp::show_files_dialog()
{
    std::unique_ptr<QDialog> dialog = build_files_dialog();
    dialog->exec();
}

}  // namespace vellumora::app
