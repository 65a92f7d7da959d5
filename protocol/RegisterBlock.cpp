#include "protocol/RegisterBlock.h"

#include "Wire.h"
#include "protocol/Frame.h"
#include "protocol/RegisterRequest.h"

namespace vantori {

namespace {

uint32_t RegistersOf(const RegisterBlock& block) {
    return uint32_t{block.values} * RegistersPerValue(block.format);
}

}  // namespace

BlockFault ReadFault(const RegisterBlock& block) {
    if (block.function != kModbusReadHolding && block.function != kModbusReadInput)
        return BlockFault::BadFunction;
    if (block.values == 0)
        return BlockFault::NoValue;
    if (RegistersOf(block) > kRegisterReadMax)
        return BlockFault::TooMany;
    if (block.start + RegistersOf(block) > 0x10000)
        return BlockFault::PastEnd;
    return BlockFault::None;
}

std::vector<uint8_t> BlockReadRequest(uint8_t address, const RegisterBlock& block) {
    std::vector<uint8_t> frame{address, block.function};
    wire::PushBe16(frame, block.start);
    wire::PushBe16(frame, static_cast<uint16_t>(RegistersOf(block)));
    AppendModbusCrc(frame);
    return frame;
}

std::optional<std::vector<BlockValue>> BlockValues(const Transaction& t,
                                                   const RegisterBlock& block) {
    if (ReadFault(block) != BlockFault::None)
        return std::nullopt;
    const auto words = RegisterReadWords(t, block.function, block.start,
                                         static_cast<uint16_t>(RegistersOf(block)));
    if (!words)
        return std::nullopt;
    const uint16_t per = RegistersPerValue(block.format);
    std::vector<BlockValue> values;
    values.reserve(block.values);
    for (size_t i = 0; i < block.values; ++i) {
        const std::span<const uint16_t> mine(words->data() + i * per, per);
        values.push_back({static_cast<uint16_t>(block.start + i * per),
                          {mine.begin(), mine.end()},
                          *RegisterValue(mine, block.format, block.words)});
    }
    return values;
}

BlockWrite BlockWriteRequest(uint8_t address, uint16_t start, RegisterFormat format,
                             WordOrder order, std::span<const double> values) {
    BlockWrite out;
    if (values.empty()) {
        out.fault = BlockFault::NoValue;
        return out;
    }
    std::vector<uint16_t> words;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto these = RegisterWords(values[i], format, order);
        if (!these) {
            out.fault = BlockFault::BadValue;
            out.position = i + 1;
            return out;
        }
        words.insert(words.end(), these->begin(), these->end());
    }
    if (words.size() > kRegisterWriteMax) {
        out.fault = BlockFault::TooMany;
        return out;
    }
    if (start + words.size() > 0x10000) {
        out.fault = BlockFault::PastEnd;
        return out;
    }
    std::vector<uint8_t> frame{address,
                               words.size() == 1 ? kModbusWriteSingle : kModbusWriteMultiple};
    wire::PushBe16(frame, start);
    if (words.size() > 1) {
        wire::PushBe16(frame, static_cast<uint16_t>(words.size()));
        frame.push_back(static_cast<uint8_t>(2 * words.size()));
    }
    for (uint16_t w : words)
        wire::PushBe16(frame, w);
    AppendModbusCrc(frame);
    out.frame = std::move(frame);
    return out;
}

}  // namespace vantori
