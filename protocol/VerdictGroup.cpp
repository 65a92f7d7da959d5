/*
 * Folds the detailed verdicts into fewer groups, so that a bad CRC and a bad sum, for example,
 * both count as Checksum.
 */
#include "protocol/Verdict.h"

namespace vantori {

VerdictGroup GroupOf(Verdict verdict) {
    switch (verdict) {
        case Verdict::Valid:
            return VerdictGroup::Valid;
        case Verdict::Exception:
            return VerdictGroup::Exception;
        case Verdict::BadCrc:
        case Verdict::BadSum:
            return VerdictGroup::Checksum;
        case Verdict::NoReply:
            return VerdictGroup::Timeout;
        case Verdict::Unsolicited:
            return VerdictGroup::Unsolicited;
        // Listed one by one instead of under a default, so a compiler's switch warning can point
        // out a new verdict that has no group yet.
        case Verdict::WrongAddress:
        case Verdict::WrongFunction:
        case Verdict::WrongCode:
        case Verdict::BadLength:
        case Verdict::NoEcho:
        case Verdict::Truncated:
        case Verdict::WrongTransaction:
        case Verdict::BadProtocolId:
        case Verdict::BadMbapLength:
            break;
    }
    return VerdictGroup::OtherError;
}

}  // namespace vantori
