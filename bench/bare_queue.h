// A queue of the benchmark's own beside the system's, written and read the
// way the transport does it (open, write or keyed read, close, with the
// same record sizes and keys), but with nothing on top: the peer of each
// figure of the whole stack.
#pragma once
#include <stdint.h>

#include <string>

namespace bench {

class BareQueue {
 public:
  explicit BareQueue(const std::string& system) : system_(system) {}
  ~BareQueue();
  bool create();
  // One record written under the answer key; one read back by that key.
  bool write(const unsigned char* record, uint32_t len);
  bool read();
  // Records of recordLen bytes carrying len bytes: all written, then all
  // read back, as a request goes out and its answer comes back.
  bool writeAllThenReadAll(const unsigned char* data, uint32_t len, uint32_t recordLen);

 private:
  bool read(unsigned char* buffer, uint32_t size);

  std::string system_;
  bool created_ = false;
};

}  // namespace bench
