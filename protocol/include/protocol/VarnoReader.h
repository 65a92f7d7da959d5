// Splits a received byte stream into VARNO frames: AA 55, L body bytes (the first is L), then
// the 16-bit sum high byte first. Used for replies and requests alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantori {

struct VarnoFrame {
    std::vector<uint8_t> body;  // exactly L bytes, the length byte first (empty when L is 0)
    bool sumOk = false;         // the sum after the body matches VarnoSum(body)
};

class VarnoReader {
  public:
    // Appends received bytes, in order of arrival.
    void Feed(std::span<const uint8_t> bytes);

    // The next complete frame, or nullopt while none is complete. Bytes before a header AA 55
    // are skipped. A frame whose sum fails is returned with sumOk false, and the hunt for the
    // next header resumes one byte after its AA, so a false header cannot hide a real frame.
    std::optional<VarnoFrame> Next();

    // Forgets every byte not yet taken by Next.
    void Reset() {
        m_buf.clear();
        m_read = 0;
    }

    // Bytes held back: a partial frame or a lone AA at the end.
    size_t Pending() const { return m_buf.size() - m_read; }

  private:
    std::vector<uint8_t> m_buf;
    size_t m_read = 0;  // m_buf before this index is taken or skipped
};

}  // namespace vantori
