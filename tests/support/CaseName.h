#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tx::test {

// Names each case of a parameterised suite after its table row's `name`, so a
// failure says which row failed.
struct CaseName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return std::string(row.param.name);
    }
};

}  // namespace tx::test
