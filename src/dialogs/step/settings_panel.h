#pragma once

#include "model/step.h"
#include "model/step_types.h"

#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

class QGridLayout;
class QLabel;

namespace vellumora::dialogs {

// The type panel of a step type that sets formats: one control per
// setting, each of which may be left as the document has it.
class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    struct Reading {
        model::Json settings = model::Json::object();  // the Step's members, in order
        QString warning;                               // a refusal: "警告" with this text
        QString error;                                 // a fault: "错误" with this text
    };
    // The settings the controls show.
    virtual Reading read() const = 0;
    // Shows the settings of a stored Step of the panel's type.
    virtual void show_step(const model::Step& step) = 0;
    // Every member the panel writes: a changed Step keeps none of them that
    // the panel leaves out.
    virtual std::span<const std::string_view> members() const = 0;

protected:
    // A panel with its section label and, below it, the grid of its rows.
    SettingsPanel(const QString& section, QWidget* parent);
    // A row of `grid`: its caption in the first column and `controls` left
    // to right after it.
    void add_row(const QString& caption, std::initializer_list<QWidget*> controls);
    // A caption between two controls of a row ("宽", "×").
    static QLabel* inner_label(const QString& text);
    // "请至少设置一项" when `reading` sets nothing.
    static void refuse_when_empty(Reading& reading);

private:
    QGridLayout* grid_;
};

// The panel of a step type, or nullptr for a type that has none.
SettingsPanel* build_settings_panel(model::StepType type);

}  // namespace vellumora::dialogs
