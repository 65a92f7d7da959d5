#include "protocol/VarnoReader.h"

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/VarnoFrame.h"

namespace vantori {

void VarnoReader::Feed(std::span<const uint8_t> bytes) {
    // Moving the unread tail to the front only once the read part outweighs it keeps the
    // copying in proportion to the bytes fed, however many false starts the line holds.
    if (m_read == m_buf.size()) {
        m_buf.clear();
        m_read = 0;
    } else if (m_read > m_buf.size() / 2) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
    m_buf.insert(m_buf.end(), bytes.begin(), bytes.end());
}

std::optional<VarnoFrame> VarnoReader::Next() {
    const std::span<const uint8_t> buf(m_buf);
    size_t start = m_read;
    while (start + 1 < buf.size()) {
        if (!wire::IsVarnoHeader(buf, start)) {
            ++start;
            continue;
        }
        const auto body = VarnoBodyAt(buf, start);
        if (!body)
            break;  // the rest of the frame has not arrived yet
        const size_t length = body->size();
        const uint16_t sent = wire::ReadBe16(buf, start + wire::kVarnoHeaderSize + length);
        VarnoFrame frame{{body->begin(), body->end()}, VarnoSum(*body) == sent};
        // A bad frame may have swallowed the header of a good one: look again from the 55.
        m_read = frame.sumOk ? start + length + wire::kVarnoOverhead : start + 1;
        return frame;
    }
    // Keep only what may still begin a frame: from the header on, or a trailing AA.
    if (start + 1 == buf.size() && buf.back() != wire::kVarnoSync1)
        start = buf.size();
    m_read = start;
    return std::nullopt;
}

}  // namespace vantori
