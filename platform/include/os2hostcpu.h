// A processor of its own for a thread that counts the idle time left to it. Such a counter
// reads the turns of another counter on its processor as load, so every counter on the
// machine, of any user, holds a claim on the processor it counts on: a name in the host's
// abstract socket namespace, bound while the claim lives and gone with the process. No file
// is involved, so no user can hold a claim on another's behalf or forge one; a name somebody
// squats only moves a counter on to the next processor.
#pragma once

namespace os2::host {

class ProcessorClaim {
  public:
    ProcessorClaim() = default; // holds nothing
    // Claims the first processor the calling thread may use that no other claim holds.
    static ProcessorClaim FirstFree();
    ProcessorClaim(ProcessorClaim&& other) noexcept;
    ProcessorClaim& operator=(ProcessorClaim&& other) noexcept;
    ~ProcessorClaim();

    bool Held() const { return socket_ >= 0; }
    int Processor() const { return processor_; } // -1 while nothing is held

  private:
    ProcessorClaim(int socket, int processor) : socket_(socket), processor_(processor) {}
    int socket_ = -1;
    int processor_ = -1;
};

} // namespace os2::host
