#include "transactions/VerdictFilter.h"

#include "transactions/TransactionModel.h"

namespace transactions {
namespace {

VerdictKind KindOf(vantori::Verdict v) {
    switch (v) {
        case vantori::Verdict::Valid:
            return VerdictKind::Valid;
        case vantori::Verdict::Exception:
            return VerdictKind::Exception;
        case vantori::Verdict::BadCrc:
        case vantori::Verdict::BadSum:
            return VerdictKind::Checksum;
        case vantori::Verdict::NoReply:
            return VerdictKind::Timeout;
        default:
            return VerdictKind::Other;
    }
}

}  // namespace

VerdictFilter::VerdictFilter(TransactionModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(&model);
}

void VerdictFilter::SetKind(VerdictKind kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidateRowsFilter();
}

bool VerdictFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_kind == VerdictKind::All)
        return true;
    return KindOf(m_model.Log().VerdictAt(size_t(sourceRow))) == m_kind;
}

}  // namespace transactions
