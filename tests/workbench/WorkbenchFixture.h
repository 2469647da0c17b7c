// What the workbench tests share: a state with the first-run file settings, the platform fakes,
// the Transform Settings form, and the example files of the source tree.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "../datafiles/DataFileTestSupport.h"
#include "TestPlatform.h"
#include "core/SystemFile.h"
#include "dialogs/TransformSettingsForm.h"

namespace norvane::testing {

inline std::string ExamplePath(std::string_view name)
{
    return (std::filesystem::path(NORVANE_SOURCE_DIR) / "examples" / name).string();
}

struct Bench {
    Bench() : form(*s, tp.messages)
    {
        SetInitialValues(*s);
        s->SystemSettings = {
            "/data/", "/save/",  6, true, false, TRepresentation::repImpedance, TWeightMode::wfInternal,
            true,     DefGeomCap};
    }
    std::unique_ptr<SharedState> s = std::make_unique<SharedState>();
    TestPlatform tp;
    TransformSettingsForm form;
};

}  // namespace norvane::testing
