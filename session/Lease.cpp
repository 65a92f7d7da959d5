/*
 * Passes a borrower's settings and writes to the PortSession that lent the line. Once either side
 * ends the lease m_session is null, so later calls fail quietly and a second End returns empty
 * counts.
 */
#include "session/Lease.h"

#include "session/PortSession.h"

namespace session {

Lease::Lease(PortSession& session, LeaseTerms terms)
    : m_session(&session), m_terms(std::move(terms)) {}

Lease::~Lease() {
    End();
}

QString Lease::Apply(int32_t baud, vantori::Parity parity, vantori::StopBits stops) {
    if (!m_session)
        return PortSession::tr("租用已结束");
    return m_session->ApplyFor(*this, baud, parity, stops);
}

bool Lease::Write(std::span<const uint8_t> bytes) {
    return m_session && m_session->WriteFor(*this, bytes);
}

bool Lease::MaySend() const {
    if (!m_session)
        return false;
    // Busy() is true while an exclusive lease is out, so only sharing holders ask it.
    return !SharesLine(m_terms.holder) || !m_session->Busy();
}

HeldSends Lease::End() {
    if (!m_session)
        return {};
    return m_session->Release(*this);
}

}  // namespace session
