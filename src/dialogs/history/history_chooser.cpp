// Loading a history entry into the main step list.
#include "dialogs/history/history_chooser.h"

#include "dialogs/history/history_table.h"
#include "dialogs/styles.h"
#include "history/history_entry.h"
#include "model/presets.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace vellumora::dialogs {
namespace {

constexpr int index_role = Qt::UserRole;      // into the history
constexpr int preset_role = Qt::UserRole + 1;  // into the shipped presets

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// Fills one table with two kinds of rows, and each row that can be chosen carries its index under
// the role of its kind. The buttons only start the slots below; until one of those succeeds, the
// main steps stay untouched.
HistoryChooser::HistoryChooser(const DialogContext& context,
                               const std::vector<history::HistoryEntry>& history, MainSteps steps)
    : QDialog(context.parent), context_(context), history_(history), steps_(std::move(steps))
{
    setObjectName(QStringLiteral("history_chooser"));
    setWindowTitle(QStringLiteral("选择历史步骤"));
    apply_named_style(this, NamedStyle::plain_dialog);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* list = new QVBoxLayout;
    list->setContentsMargins(10, 10 + 5, 10, 10 + 5);
    list->setSpacing(5 + 5);
    auto* label = new QLabel(QStringLiteral("选择要加载的历史步骤:"), this);
    label->setAccessibleName(label->text());
    list->addWidget(label);

    history_tree_ = make_history_table(
        {QStringLiteral("步骤名称"), QStringLiteral("步骤数量"), QStringLiteral("保存时间")},
        {200, 100, 250}, this);
    history_tree_->setObjectName(QStringLiteral("history_tree"));
    history_tree_->setAccessibleName(QStringLiteral("历史步骤"));
    for (std::size_t i = 0; i < history_.size(); ++i) {
        const history::EntrySummary summary = history::summarize_entry(history_[i], i);
        auto* row = new QTreeWidgetItem(
            {text(summary.name), QString::number(summary.step_count), text(summary.time)});
        row->setTextAlignment(1, Qt::AlignCenter);
        // chosen_entry finds the entry by this index and not by the row's place or name, so
        // entries that share a name remain distinct.
        row->setData(0, index_role, QVariant::fromValue(static_cast<qulonglong>(i)));
        history_tree_->addTopLevelItem(row);
    }
    list->addWidget(history_tree_, 1);

    // The shipped presets follow the user's own entries, apart from them
    // under a row of their own that cannot be chosen.
    auto* section = new QTreeWidgetItem({QStringLiteral("内置方案")});
    // Without flags the row cannot be selected, which chosen_entry relies on: the row carries
    // neither role.
    section->setFlags(Qt::NoItemFlags);
    QFont bold = section->font(0);
    bold.setBold(true);
    section->setFont(0, bold);
    history_tree_->addTopLevelItem(section);
    const auto presets = model::shipped_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        auto* row = new QTreeWidgetItem({text(presets[i].name),
                                         QString::number(presets[i].steps.size()),
                                         QStringLiteral("程序自带")});
        row->setTextAlignment(1, Qt::AlignCenter);
        row->setToolTip(0, text(presets[i].summary));
        // The row number would not do as an index: with three history entries, the heading is row
        // 3 and preset 0 is row 4.
        row->setData(0, preset_role, QVariant::fromValue(static_cast<qulonglong>(i)));
        history_tree_->addTopLevelItem(row);
    }
    layout->addLayout(list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(5 + 5);
    auto* apply = new QPushButton(QStringLiteral("加载选中步骤"), this);
    auto* add = new QPushButton(QStringLiteral("添加到主步骤"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* button : {apply, add, cancel}) {
        button->setAccessibleName(button->text());
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them and change the main steps.
        button->setAutoDefault(false);
    }
    buttons->addSpacing(5);
    buttons->addWidget(apply);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addSpacing(5);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &HistoryChooser::apply_selected_step);
    connect(add, &QPushButton::clicked, this, &HistoryChooser::add_to_main_steps);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The place is that of the window frame's corner, as window managers take it.
    const QSize screen = context_.parent->screen()->geometry().size();
    resize(600, 500);
    // 300 and 250 are half of the size set above, so a change to one needs the other. On a screen
    // of 1920 by 1080 the dialog lands at 660, 290.
    move(screen.width() / 2 - 300, screen.height() / 2 - 250);
}

// Returns the steps of the first selected row with the messages for both ways of using them. When
// nothing is selected or the entry cannot be used, it tells the user itself and returns nothing,
// so the callers simply do nothing and the dialog stays open for another choice.
std::optional<HistoryChooser::Chosen> HistoryChooser::chosen_entry()
{
    for (int row = 0; row < history_tree_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = history_tree_->topLevelItem(row);
        if (!item->isSelected()) {
            continue;
        }
        // The preset role has to be tested first. A row without a role gives an invalid QVariant,
        // which converts to 0, so reading index_role from a preset row would pick the first
        // history entry.
        if (const QVariant preset = item->data(0, preset_role); preset.isValid()) {
            const model::Preset& chosen =
                model::shipped_presets()[static_cast<std::size_t>(preset.toULongLong())];
            return Chosen{QStringLiteral("已加载内置方案: ") + text(chosen.name),
                          QStringLiteral("已将内置方案添加到主界面"), chosen.steps};
        }
        const auto index = static_cast<std::size_t>(item->data(0, index_role).toULongLong());
        const history::HistoryEntry& entry = history_.at(index);
        // Turning a stored entry into steps can throw. This happens before the main list is
        // touched, so a damaged entry costs no existing steps.
        try {
            return Chosen{
                QStringLiteral("已加载历史步骤: ") + text(history::entry_name(entry).value_or("未知")),
                QStringLiteral("已将历史步骤添加到主界面"), history::entry_steps(entry)};
        } catch (const std::exception& failure) {
            context_.dialogs.error(QStringLiteral("错误"), QStringLiteral("加载历史步骤时出错: ") +
                                                               QString::fromUtf8(failure.what()));
            return std::nullopt;
        }
    }
    context_.dialogs.warning(QStringLiteral("警告"), QStringLiteral("请先选择一个历史步骤"));
    return std::nullopt;
}

// Shared end of both buttons, to be called once the main list holds its new steps, because
// `changed` shows the list as it is then. The dialog is accepted before the message box opens, so
// the box appears over the updated main window and not over a dialog that is already done.
void HistoryChooser::finish(const QString& message)
{
    steps_.changed();
    accept();
    context_.log(message);
    context_.dialogs.information(QStringLiteral("成功"), message);
}

void HistoryChooser::apply_selected_step()
{
    if (std::optional<Chosen> chosen = chosen_entry()) {
        // Replaces the whole main list. Only the steps are moved out of `chosen`, so its message
        // can still be used on the next line.
        steps_.steps = std::move(chosen->steps);
        finish(chosen->loaded);
    }
}

void HistoryChooser::add_to_main_steps()
{
    if (std::optional<Chosen> chosen = chosen_entry()) {
        // Appends after the existing steps and keeps their order: four main steps and a choice of
        // three give seven, the chosen ones last. Choosing the same entry again adds its steps a
        // second time.
        steps_.steps.insert(steps_.steps.end(), chosen->steps.begin(), chosen->steps.end());
        finish(chosen->added);
    }
}

}  // namespace vellumora::dialogs
