#pragma once

#include <string>

namespace sermora::test {

// Names each case of a parameterised test by its `name` member, the last argument of
// INSTANTIATE_TEST_SUITE_P, so that a failure points at the row.
struct CaseName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& row) const
    {
        return std::string(row.param.name);
    }
};

} // namespace sermora::test
