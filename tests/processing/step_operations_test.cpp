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
        const StepOperation* row = find_step_operation(info.code);
        ASSERT_NE(row, nullptr) << info.code;
        EXPECT_EQ(row->type, info.code);
    }
    EXPECT_EQ(find_step_operation("unknown"), nullptr);
}

}  // namespace
}  // namespace vellumora::processing
