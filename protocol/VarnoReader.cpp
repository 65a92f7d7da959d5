#include "protocol/VarnoReader.h"

#include "protocol/Checksum.h"

namespace vantori {

void VarnoReader::Feed(std::span<const uint8_t> bytes) {
    m_buf.insert(m_buf.end(), bytes.begin(), bytes.end());
}

std::optional<VarnoFrame> VarnoReader::Next() {
    size_t start = 0;
    while (start + 1 < m_buf.size()) {
        if (m_buf[start] != 0xAA || m_buf[start + 1] != 0x55) {
            ++start;
            continue;
        }
        if (start + 2 >= m_buf.size())
            break;  // the length byte has not arrived yet
        const size_t length = m_buf[start + 2];
        const size_t total = length + 4;
        if (start + total > m_buf.size())
            break;
        const auto* body = m_buf.data() + start + 2;
        const uint16_t sent = static_cast<uint16_t>(body[length] << 8 | body[length + 1]);
        VarnoFrame frame{{body, body + length}, VarnoSum(std::span(body, length)) == sent};
        // A bad frame may have swallowed the header of a good one: look again from the 55.
        const size_t consumed = frame.sumOk ? start + total : start + 1;
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(consumed));
        return frame;
    }
    // Keep only what may still begin a frame: from the header on, or a trailing AA.
    if (start + 1 >= m_buf.size() && !m_buf.empty() && m_buf.back() != 0xAA)
        start = m_buf.size();
    m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(start));
    return std::nullopt;
}

}  // namespace vantori
