#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/rules/rule_trial.h"

#include <QGroupBox>

#include <filesystem>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace vellumora::dialogs {

class RuleForm;

// "测试规则" under a rule form: a sample text in which the matches of the
// rule the form holds are marked as it is typed, and beside it what the
// rule makes of the sample and the groups of the match at the cursor. The
// sample is kept in `context.tester_samples`, one per rule kind, and starts
// as a Chinese example the first time.
class RuleTester : public QGroupBox {
    Q_OBJECT

public:
    RuleTester(RuleForm& form, const DialogContext& context, QWidget* parent = nullptr);
    // Remembers the sample when it changed.
    ~RuleTester() override;

    QPlainTextEdit* sample() const { return sample_; }
    QTextBrowser* results() const { return results_; }
    // The count of matches, or the pattern's or template's fault.
    QLabel* status() const { return status_; }
    QPushButton* help_button() const { return help_button_; }
    // "测试规则" in the form's button row shows and hides the tester, which
    // starts hidden so that the dialog keeps its size.
    QPushButton* toggle_button() const { return toggle_button_; }
    const RuleTrial& trial() const { return trial_; }

    // Tries the rule again on the sample.
    void refresh();

private:
    void show_results();

    RuleForm& form_;
    std::filesystem::path samples_file_;
    QString first_sample_;
    RuleTrial trial_;
    QPlainTextEdit* sample_ = nullptr;
    QTextBrowser* results_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* help_button_ = nullptr;
    QPushButton* toggle_button_ = nullptr;
};

// The sample a tester of `kind` shows when none is remembered.
QString default_sample(model::RuleKind kind);

// The HTML of "语法说明": the dialect's classes, groups and templates, with
// Chinese examples.
QString syntax_help_html();

}  // namespace vellumora::dialogs
