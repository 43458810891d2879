#pragma once

#include "app_fixture.h"
#include "dialogs/step/step_config_dialog.h"
#include "model/step.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QPushButton;
class QTreeWidget;

namespace vellumora::dialogs {
class RuleForm;
}

namespace vellumora::testing {

// Builds and shows the step dialog the way "配置处理步骤" does, without the
// nested event loop, so that a test can drive it.
dialogs::StepConfigDialog& open_step_dialog(AppFixture& fixture);
// Picks an entry of the type box as the user does, also the one shown.
void choose_step_type(dialogs::StepConfigDialog& dialog, const QString& display_name);

// The push button of `window` with this caption.
QPushButton* button_in(QWidget* window, const QString& caption);
void click(QAbstractButton* button);

// Types the texts into the form's editors in field order: entries, spin
// boxes and the editable size box take the text, other boxes pick it, check
// boxes are set for "是". An empty text leaves the editor as it is.
void fill_form(dialogs::RuleForm& form, const QStringList& texts);
// Each text with %1 replaced by `n`.
QStringList numbered(const QStringList& texts, int n);

// A press of mouse button 1 at the middle of a cell, then its release.
void press_cell(QTreeWidget* table, int row, int column, Qt::KeyboardModifiers modifiers = {});
// A quick double press there, through the window system as a user's: Qt
// delivers its second press as a double click.
void double_press_cell(QTreeWidget* table, int row, int column);
// Every row's cells joined by "|", top to bottom.
QStringList table_rows(const QTreeWidget* table);
QList<bool> highlighted_rows(const QTreeWidget* table);

QString compact(const model::Json& value);
QString compact(const std::vector<model::Rule>& rules);

}  // namespace vellumora::testing
