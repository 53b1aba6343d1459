// The PC's guest face on its own, with a PC of the test's making: calls
// reach whichever PC was installed last, and none before one is.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc.hpp"

namespace textvid::platform {
namespace {

class RecordingPc final : public Pc {
 public:
  RecordingPc() : Pc(memory_) {}
  // Answers AX + 1, so that a test sees its call came here.
  Registers interrupt(std::uint8_t vector, Registers in) override {
    vectors.push_back(vector);
    return {.ax = static_cast<std::uint16_t>(in.ax + 1)};
  }
  // The direct entries count as the interrupt they stand for.
  void hide_mouse_cursor() override { vectors.push_back(0x33); }
  void show_mouse_cursor() override { vectors.push_back(0x33); }
  void scroll_window(Registers) override { vectors.push_back(0x10); }

  std::vector<std::uint8_t> vectors;

 private:
  VideoMemory memory_;
};

TEST(Pc, ACallBeforeAnyPcIsInstalledEndsTheProcessWithAMessage) {
  // Re-runs this test alone in the child, where no PC is installed yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(int86(0x10, {}), "the module was called before a PC was installed");
}

TEST(Pc, CallsReachThePcInstalledLast) {
  RecordingPc first, second;
  install(first);
  EXPECT_EQ(int86(0x33, {.ax = 3}).ax, 4);
  EXPECT_EQ(&video_memory(), &first.memory());
  install(second);
  int86(0x10, {.ax = 0x0F00});
  EXPECT_EQ(&video_memory(), &second.memory());
  EXPECT_EQ(first.vectors, std::vector<std::uint8_t>{0x33});
  EXPECT_EQ(second.vectors, std::vector<std::uint8_t>{0x10});
}

}  // namespace
}  // namespace textvid::platform
