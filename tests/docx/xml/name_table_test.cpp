#include "docx/xml/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumora::docx {
namespace {

// Names alike in length and first and last character share a hash: every
// one is found again after the table has grown past its first slots, and a
// name of the same hash that was never put in is not.
TEST(NameTable, FindsNamesThatShareAHashAcrossGrowth)
{
    NameTable<int> table;
    std::vector<std::string> names;
    for (char middle = 'a'; middle <= 'z'; ++middle) {
        names.push_back(std::string("x") + middle + middle + "y");
    }
    names.push_back("rPr");
    names.push_back("");
    for (std::size_t i = 0; i < names.size(); ++i) {
        table.insert(names[i], static_cast<int>(i));
    }
    EXPECT_EQ(table.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int* found = table.find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    EXPECT_EQ(table.find("xAAy"), nullptr);
    EXPECT_EQ(table.find("rPrChange"), nullptr);
    table.clear();
    EXPECT_EQ(table.find("rPr"), nullptr);
}

}  // namespace
}  // namespace vellumora::docx
