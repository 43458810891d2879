#pragma once

#include "dialogs/step/settings_panel.h"

#include <array>

namespace vellumora::dialogs {

class ChoiceBox;
class NumberBox;

// "页面设置": the paper, named or width × height in millimetres, the
// orientation, the four margins and the header and footer distances.
class PageSetupPanel : public SettingsPanel {
    Q_OBJECT

public:
    explicit PageSetupPanel(QWidget* parent = nullptr);

    Reading read() const override;
    void show_step(const model::Step& step) override;
    std::span<const std::string_view> members() const override;

    ChoiceBox* paper() const { return paper_; }
    NumberBox* paper_width() const { return width_; }
    NumberBox* paper_height() const { return height_; }
    ChoiceBox* orientation() const { return orientation_; }
    // By member: "top_mm", "bottom_mm", "left_mm", "right_mm", "header_mm",
    // "footer_mm".
    NumberBox* distance(std::string_view member) const;

private:
    void follow_paper();

    ChoiceBox* paper_;
    NumberBox* width_;
    NumberBox* height_;
    ChoiceBox* orientation_;
    std::array<NumberBox*, 6> distances_;
    // The paper's width and height with their captions.
    std::array<QWidget*, 4> size_row_;
};

}  // namespace vellumora::dialogs
