// The rule panels' two ways to the rule libraries: picking saved rules into
// the working list, and saving the checked rules into the library.
#include "dialogs/step/kind_operations.h"
#include "dialogs/step/saved_rule_picker.h"
#include "platform/paths.h"

#include <exception>
#include <system_error>

namespace vellumora::dialogs {
namespace {

using model::RuleKind;

QString message_of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

}  // namespace

SavedRulePicker* StepConfigDialog::build_saved_rule_picker(RuleKind kind)
{
    // An earlier picker goes before anything can fail, so a null return does not leave its window
    // behind.
    delete picker_;
    const RuleKindUi& ui = rule_kind_ui(kind);
    const std::filesystem::path& path = library_path_(kind);
    const QString failed = QStringLiteral("加载保存的规则时出错: ");
    std::error_code missing;
    // This form of exists does not throw. It returns false both for a file that is not there,
    // which leaves the code clear, and for a path that could not be examined, which sets it; only
    // the second is shown as an error.
    if (!std::filesystem::exists(path, missing)) {
        if (missing) {
            context_.dialogs.error(QStringLiteral("错误"),
                                   failed + QString::fromStdString(platform::path_to_utf8(path)) +
                                       QStringLiteral(": ") +
                                       QString::fromStdString(missing.message()));
        } else {
            context_.dialogs.warning(QStringLiteral("警告"), to_qstring(ui.picker.missing_file));
        }
        return nullptr;
    }
    model::LibraryRead read = model::read_rule_library(ui.library(), path, false);
    if (read.error) {
        context_.dialogs.error(QStringLiteral("错误"),
                               failed + QString::fromStdString(*read.error));
        return nullptr;
    }
    // Goes by entry_count, not by the size of rules, so a nonzero count opens the picker even if
    // there is no rule to list.
    if (read.entry_count == 0) {
        context_.dialogs.warning(QStringLiteral("警告"), QStringLiteral("没有保存的规则"));
        return nullptr;
    }
    picker_ = new SavedRulePicker(ui, std::move(read.rules), dialog_);
    connect_picker(kind);
    return picker_;
}

void StepConfigDialog::open_saved_rule_picker(RuleKind kind)
{
    // The panel is tested first, so without one no file is read and no message appears.
    if (rule_panel(kind) == nullptr || build_saved_rule_picker(kind) == nullptr) {
        return;
    }
    // Returns once the picker is accepted, as add_picked_rules does, or rejected. It is deleted
    // only then, so its flags can be read while it is open.
    picker_->exec();
    delete picker_;
}

void StepConfigDialog::add_picked_rules(RuleKind kind)
{
    RulePanel* panel = rule_panel(kind);
    if (picker_ == nullptr || panel == nullptr) {
        return;
    }
    // The panel changes only its list here, so the redraw has to follow, even for a count of 0,
    // since a listed rule may have been updated.
    const int added = panel->add_picked_rules(picker_->picked_rules());
    (this->*kind_operations(kind).redraw)();
    // Counts new rules only: of three picked with two already listed, both texts say 1.
    if (added > 0) {
        context_.log(to_qstring(rule_kind_ui(kind).picker.added).arg(added));
        context_.dialogs.information(QStringLiteral("成功"),
                                     QStringLiteral("已添加 %1 条规则").arg(added));
    } else {
        context_.dialogs.information(QStringLiteral("提示"), QStringLiteral("没有添加新规则"));
    }
    picker_->accept();
}

void StepConfigDialog::save_checked_rules(RuleKind kind)
{
    const RulePanel* panel = rule_panel(kind);
    if (panel == nullptr) {
        return;
    }
    const RuleKindUi& ui = rule_kind_ui(kind);
    // Kinds that report stop on an empty selection and show the outcome in message boxes; the
    // others show none and only log a success.
    const CheckedSaveTexts& texts = ui.checked_save;
    const std::vector<model::Rule> checked = panel->checked_rules();
    if (checked.empty() && texts.reports) {
        context_.dialogs.warning(QStringLiteral("警告"), QStringLiteral("请先勾选要保存的规则"));
        return;
    }
    // With nothing checked the quiet kinds only read the library, which is
    // not rewritten; one that cannot be read gets no line either.
    try {
        model::merge_save_rule_library(ui.library(), library_path_(kind), checked);
    } catch (const std::exception& failure) {
        if (texts.reports) {
            context_.dialogs.error(QStringLiteral("错误"),
                                   QStringLiteral("保存规则时出错: ") + message_of(failure));
        }
        // Leaves before the log line, so a failed save is not logged as saved.
        return;
    }
    context_.log(to_qstring(texts.saved));
    if (texts.reports) {
        // The number is that of the rules handed over, whatever the merge did with each.
        context_.dialogs.information(
            QStringLiteral("成功"),
            QStringLiteral("已保存 %1 条规则到配置文件").arg(checked.size()));
    }
}

}  // namespace vellumora::dialogs
