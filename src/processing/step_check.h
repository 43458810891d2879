#pragma once

#include "model/step.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vellumora::processing {

// The first reason a step list cannot run as it stands, found before any
// document is opened: a type no row of the table knows, a Step or rule of
// the wrong shape, a pattern or template the dialect rejects, a "scope" the
// program does not know, a size or colour the step cannot apply.
struct StepListFault {
    std::size_t step = 0;  // from 1
    std::string step_name;
    std::optional<std::size_t> rule;  // from 1; none for a fault of the Step itself
    std::string reason;

    // "步骤 2 (正则查找与替换) 第 1 条规则: 替换模板 '\3' 有错误: …"
    std::string line() const;
};

// The run itself is lenient (a rule that fails logs its warning and the
// document goes on), as the window's Steps need; a script wants the list
// refused at once.
std::optional<StepListFault> check_step_list(const std::vector<model::Step>& steps);

}  // namespace vellumora::processing
