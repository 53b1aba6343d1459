// The emulated PC: video memory, the video and keyboard BIOS and a mouse
// driver, with their trace. The host builds one, sets it up through the
// host face of each part, installs it, and reads the displayed page back;
// the module reaches it only through its guest face, pc().
#pragma once

#include <cstdint>

#include "platform/keyboard_bios.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/pc.hpp"
#include "platform/registers.hpp"
#include "platform/trace.hpp"
#include "platform/video_bios.hpp"
#include "platform/video_memory.hpp"

namespace textvid::platform {

class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A software interrupt; vectors other than 10h, 16h and 33h return the
  // registers unchanged.
  Registers interrupt(std::uint8_t vector, Registers in);

  VideoMemory& memory() { return memory_; }
  VideoBios& video() { return video_; }
  KeyboardBios& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  // The mouse driver and the keyboard BIOS take in `input` before they
  // answer a state query (null: they answer what they hold).
  void take_input_from(HostInput* input) {
    keyboard_.take_input_from(input);
    mouse_.take_input_from(input);
  }
  // Service calls are traced to `sink` (null: not traced).
  void trace_to(TraceSink* sink) {
    trace_.attach(sink);
    mouse_.update_direct();
  }
  // The machine as a program running on it sees it, to install.
  Pc& pc() { return guest_; }

 private:
  class Guest final : public Pc {
   public:
    explicit Guest(Machine& machine) : Pc(machine.memory_), machine_(machine) {}
    Registers interrupt(std::uint8_t vector, Registers in) override {
      return machine_.interrupt(vector, in);
    }
    void hide_mouse_cursor() override { machine_.mouse_.call_hide_cursor(); }
    void show_mouse_cursor() override { machine_.mouse_.call_show_cursor(); }
    void scroll_window(Registers in) override { machine_.video_.call_scroll_window(in); }

   private:
    Machine& machine_;
  };

  // The first member: the bytes just below the window lie outside the machine.
  VideoMemory memory_;
  Trace trace_;
  // Before the mouse driver, which owns the guest face's cursor state.
  Guest guest_{*this};
  VideoBios video_{memory_, trace_};
  KeyboardBios keyboard_{trace_};
  MouseDriver mouse_{trace_, guest_.mouse_cursor()};
};

}  // namespace textvid::platform
