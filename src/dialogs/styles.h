#pragma once

#include <QString>

class QLayout;
class QPushButton;
class QTreeView;
class QWidget;

namespace vellumora::dialogs {

// Named looks that widgets ask for; each becomes a style sheet selector on the
// widget's "styleClass" property.
enum class NamedStyle {
    title_frame,
    action_button,
    title_label,
    section_label,
    info_label,
    main_frame,
    // A dialog that keeps the toolkit's own background instead of the
    // program's (the history chooser and the saved-rule pickers).
    plain_dialog
};

void apply_named_style(QWidget* widget, NamedStyle style);

// A push button named by its caption for screen readers, which never acts as
// its window's default button (Enter in an entry must not press it).
QPushButton* make_button(const QString& caption, QWidget* parent = nullptr);
// The same in the look of "Action.TButton".
QPushButton* make_action_button(const QString& caption, QWidget* parent = nullptr);

// The font family every caption asks for; font substitution maps it to an
// installed CJK font where it is missing.
inline const QString ui_font_family = QStringLiteral("微软雅黑");

// The height of every table's rows, in pixels.
inline constexpr int table_row_height = 28;
// Asks for room for `rows` rows under the table's headings.
void set_height_in_rows(QTreeView* table, int rows);

// Inner spacing of a titled panel: 15 pixels, and below the title (which
// stands on the top border) room for its own height and 10 pixels of space.
void set_titled_panel_margins(QLayout* layout, int extra_bottom = 0);

// Chooses the platform's native look (Fusion where there is none), installs
// the palette, the font substitutions and the program's style sheet. Needs a
// QApplication; no widget has to exist yet.
void setup_styles();

}  // namespace vellumora::dialogs
