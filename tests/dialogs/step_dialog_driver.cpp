/*
 * Drives the step configuration dialog for tests through its real widgets, with synthesised mouse
 * events and direct editor calls, and reads the results back as plain strings and lists. A test
 * first opens the dialog, then picks a type, fills the rule form and presses buttons or table
 * cells. Lookups that find nothing throw, so a test stops at the cause and not at a later
 * comparison. The functions keep no state of their own; everything lives in the fixture's
 * application and its widgets.
 */
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/text_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <stdexcept>

namespace vellumora::testing {

dialogs::StepConfigDialog& open_step_dialog(AppFixture& fixture)
{
    dialogs::StepConfigDialog& dialog = fixture.app().step_config_dialog();
    QDialog* window = dialog.build_step_config_dialog();
    window->show();
    // Buttons and cells are found by visibility and on-screen geometry, so no test may go on
    // before the window is exposed.
    if (!QTest::qWaitForWindowExposed(window)) {
        throw std::runtime_error("the step dialog was not shown");
    }
    return dialog;
}

void choose_step_type(dialogs::StepConfigDialog& dialog, const QString& display_name)
{
    QComboBox* box = dialog.step_type_combo();
    const int index = box->findText(display_name);
    if (index < 0) {
        throw std::runtime_error("no step type " + display_name.toStdString());
    }
    box->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
    // That also covers picking the entry already shown, where the index does not change.
    emit box->activated(index);
    QCoreApplication::processEvents();
}

QPushButton* button_in(QWidget* window, const QString& caption)
{
    for (QPushButton* candidate : window->findChildren<QPushButton*>()) {
        // findChildren searches the whole tree, hidden panels included, so a hidden button with
        // the same caption must be passed over.
        if (candidate->text() == caption && candidate->isVisible()) {
            return candidate;
        }
    }
    throw std::runtime_error("no button " + caption.toStdString());
}

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void fill_form(dialogs::RuleForm& form, const QStringList& texts)
{
    const auto& fields = form.kind().fields;
    // Stops at the shorter of the two lists, so a test may give just the first texts and leave the
    // remaining editors alone.
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(texts.size()); ++i) {
        const QString& text = texts[static_cast<qsizetype>(i)];
        if (text.isEmpty()) {
            continue;
        }
        QWidget* editor = form.editor(form.kind().key(fields[i]));
        if (auto* entry = qobject_cast<QLineEdit*>(editor)) {
            entry->setText(text);
        } else if (auto* spin = qobject_cast<dialogs::TextSpinBox*>(editor)) {
            spin->set_text_value(text);
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for a text not in the list, which clears the choice; an editable
            // box then still gets the text typed in.
            box->setCurrentIndex(box->findText(text));
            if (box->isEditable()) {
                box->setEditText(text);
            }
        } else {
            static_cast<QCheckBox*>(editor)->setChecked(text == QStringLiteral("是"));
        }
    }
}

QStringList numbered(const QStringList& texts, int n)
{
    QStringList result;
    for (const QString& text : texts) {
        // Calling arg on a text without a place marker makes Qt print a warning, so such texts
        // pass through unchanged.
        result << (text.contains(QStringLiteral("%1")) ? text.arg(n) : text);
    }
    return result;
}

namespace {

// The middle of a cell, in the table's viewport.
QPoint cell_centre(QTreeWidget* table, int row, int column)
{
    const QRect row_rect = table->visualItemRect(table->topLevelItem(row));
    return {
        table->header()->sectionViewportPosition(column) + table->header()->sectionSize(column) / 2,
        row_rect.center().y()};
}

}  // namespace

void press_cell(QTreeWidget* table, int row, int column, Qt::KeyboardModifiers modifiers)
{
    const QPoint at = cell_centre(table, row, column);
    QTest::mousePress(table->viewport(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, modifiers, at);
}

void double_press_cell(QTreeWidget* table, int row, int column)
{
    QWidget* window = table->window();
    // The event goes to the native window, so the point must be in window coordinates, not the
    // viewport's.
    const QPoint at = table->viewport()->mapTo(window, cell_centre(table, row, column));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

QStringList table_rows(const QTreeWidget* table)
{
    QStringList rows;
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            cells << table->topLevelItem(row)->text(column);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QList<bool> highlighted_rows(const QTreeWidget* table)
{
    QList<bool> highlighted;
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
        highlighted << table->topLevelItem(row)->isSelected();
    }
    return highlighted;
}

QString compact(const model::Json& value) { return QString::fromStdString(value.dump()); }

QString compact(const std::vector<model::Rule>& rules) { return compact(model::Json(rules)); }

}  // namespace vellumora::testing
