#include "processing/step_operations.h"

#include "model/step_types.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

// A step type added to the model without an operation here would run as a
// step that does nothing.
TEST(StepOperations, OneRowForEveryStepType)
{
    for (const model::StepTypeInfo& info : model::step_types()) {
        EXPECT_NE(find_step_operation(info.code), nullptr) << info.code;
    }
    for (const StepOperation& row : step_operations()) {
        EXPECT_NE(model::find_step_type(row.type), nullptr) << row.type;
    }
    EXPECT_EQ(step_operations().size(), model::step_types().size());
    EXPECT_EQ(find_step_operation("unknown"), nullptr);
}

}  // namespace
}  // namespace vellumora::processing
