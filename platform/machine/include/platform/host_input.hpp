// The host's input devices as the guest's state queries reach them: before
// the mouse driver or the keyboard BIOS answers what is held now, the host
// takes in what the person did since it last looked.
#pragma once

namespace textvid::platform {

class HostInput {
 public:
  virtual ~HostInput() = default;
  // Brings the driver's and the BIOS's state up to date. Called on every
  // state query: cheap when nothing is pending, and never throws.
  virtual void take_pending() noexcept = 0;
};

}  // namespace textvid::platform
