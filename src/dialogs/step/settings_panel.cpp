/*
 * Provides the shared frame of the step dialog's settings panels: a heading above a grid to which
 * derived panels add captioned rows, a check that refuses a reading with no settings, and a
 * factory choosing the panel for a step type.
 */
#include "dialogs/step/settings_panel.h"

#include "dialogs/step/page_setup_panel.h"
#include "dialogs/step/paragraph_format_panel.h"
#include "dialogs/styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vellumora::dialogs {

SettingsPanel::SettingsPanel(const QString& section, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* label = new QLabel(section);
    apply_named_style(label, NamedStyle::section_label);
    layout->addWidget(label);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(10, 0, 0, 0);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(10);
    // The spare width goes to column 2, so the caption column stays as wide as its longest
    // caption.
    grid_->setColumnStretch(2, 1);
    layout->addLayout(grid_);
    layout->addStretch(1);
}

void SettingsPanel::add_row(const QString& caption, std::initializer_list<QWidget*> controls)
{
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(caption), row, 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    for (QWidget* control : controls) {
        line->addWidget(control);
    }
    line->addStretch(1);
    // Spans columns 1 and 2, which lets the controls use the stretching column.
    grid_->addLayout(line, row, 1, 1, 2);
}

QLabel* SettingsPanel::inner_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setContentsMargins(5, 0, 0, 0);
    return label;
}

void SettingsPanel::refuse_when_empty(Reading& reading)
{
    // An error already found takes precedence over the warning.
    if (reading.error.isEmpty() && reading.settings.empty()) {
        reading.warning = QStringLiteral("请至少设置一项");
    }
}

// The panel is created without a parent, so the caller has to place or delete it.
SettingsPanel* build_settings_panel(model::StepType type)
{
    switch (type) {
        case model::StepType::paragraph_format:
            return new ParagraphFormatPanel;
        case model::StepType::page_setup:
            return new PageSetupPanel;
        default:
            return nullptr;
    }
}

}  // namespace vellumora::dialogs
