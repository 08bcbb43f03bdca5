#pragma once
// What the tests need from the machine beyond themselves: the Firebird server and the
// PostgreSQL cluster that scripts/servicos starts, and pseudo-terminals. A test that lacks one
// skips; with CM_EXIGE_SERVICOS set (scripts/test sets it) the same test fails instead, so a
// run whose servers did not come up cannot pass.
#include <QString>
#include <QtTest>

namespace servicos {

inline bool exigidos() { return qEnvironmentVariableIsSet("CM_EXIGE_SERVICOS"); }

// The test Firebird server: CM_FB_SERVIDOR ("host" or "host/port") and the password.
inline bool firebird() { return qEnvironmentVariableIsSet("CM_FB_SERVIDOR") && qEnvironmentVariableIsSet("ISC_PASSWORD"); }

// The test PostgreSQL cluster.
inline bool postgres() { return qEnvironmentVariableIsSet("CM_PG_HOST") && qEnvironmentVariableIsSet("CM_PG_SENHA"); }

} // namespace servicos

// Ends the current test (or data row) for want of a service: a skip, or a failure when the
// run demands its services. `motivo` names what is missing.
#define CM_SEM_SERVICO(motivo)                                                                   \
    do {                                                                                         \
        if (servicos::exigidos())                                                                \
            QFAIL(qPrintable(QStringLiteral("serviço de teste ausente: ") + QString(motivo)));  \
        QSKIP(qPrintable(QString(motivo)));                                                      \
    } while (false)

#define CM_EXIGE_FIREBIRD()                                                                      \
    do {                                                                                         \
        if (!servicos::firebird())                                                               \
            CM_SEM_SERVICO("sem servidor Firebird de teste (CM_FB_SERVIDOR, ISC_PASSWORD); scripts/test o inicia"); \
    } while (false)

#define CM_EXIGE_POSTGRES()                                                                      \
    do {                                                                                         \
        if (!servicos::postgres())                                                               \
            CM_SEM_SERVICO("sem PostgreSQL de teste (CM_PG_HOST, CM_PG_SENHA); scripts/test o inicia"); \
    } while (false)

// The test CUPS scheduler that scripts/servicos starts (CUPS_SERVER, its socket).
#define CM_EXIGE_CUPS()                                                                          \
    do {                                                                                         \
        if (!qEnvironmentVariableIsSet("CUPS_SERVER"))                                           \
            CM_SEM_SERVICO("sem CUPS de teste (CUPS_SERVER); scripts/test o inicia");            \
    } while (false)
