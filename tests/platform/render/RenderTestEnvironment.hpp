#pragma once
// The test environment with the renderer's text measure installed, as the app, the window and
// the snapshots run: layout and painting then shape text the same way.

#include "platform/render/PangoTextMeasure.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace rendertest {

class RenderTestEnvironment : public support::TestEnvironment {
 protected:
  void SetUp() override {
    support::TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    kit::registerViewSamples();
  }
};

}  // namespace rendertest
