/*
 * Drives the station's serial scale. Settings from the station object are mapped onto QSerialPort
 * options, and a Balanca opens and keeps the port together with the protocol of the configured
 * model. Each weight is read by sending the protocol's request and feeding the received bytes to
 * InterpretaBalanca, until a settled reading arrives or the time budget runs out. ativa sets the
 * port and protocol together and desativa clears both. The free functions at the end all work on
 * one process-wide Balanca, so activation must come before reads.
 */
#include "Balanca.h"

#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>

namespace {
const QString kAreaLog = QStringLiteral("Balanca");

// Any value outside 1 to 4, not only 0, gives no parity.
QSerialPort::Parity Paridade(int i)
{
    switch (i) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

// Any value other than 1 or 2 gives one stop bit.
QSerialPort::StopBits BitsParada(int i)
{
    switch (i) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

// Only 5, 6 and 7 are honoured; 8 and every other value give eight data bits.
QSerialPort::DataBits BitsDados(int i)
{
    switch (i) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

// Unknown codes also get no flow control; only code 3 later has DTR raised by ativa.
QSerialPort::FlowControl Controle(int i)
{
    switch (i) {
    case 1: return QSerialPort::SoftwareControl;
    case 2: return QSerialPort::HardwareControl;
    default: return QSerialPort::NoFlowControl;   // DTR/DSR: the line is raised by hand
    }
}

// Only the bytes of the newest frame matter for a streaming scale.
constexpr int LimiteBuffer = 256;
} // namespace

ConfigBalanca ConfigBalanca::DaEstacao()
{
    ConfigBalanca c;
    // With no station object the defaults stay, so modelo is 0 and the port name is empty.
    if (const TFuncoesPAF* p = TFuncoesPAF::Instancia()) {
        c.modelo = p->gModeloBal;
        c.porta = p->gPortaBal;
        c.baudRate = p->gBaudRate;
        c.dataBits = p->gDataBits;
        c.paridade = p->gParity;
        c.stopBits = p->gStopBits;
        c.handshake = p->gHandShake;
    }
    return c;
}

QString NomePortaSerial(const QString& porta)
{
    const QString nome = porta.trimmed();
#ifndef Q_OS_WIN
    // The pattern is static, so it is compiled once. COM0 and names with extra text do not match
    // and are returned unchanged. Example: " com3 " is trimmed to "com3", matches regardless of
    // case, and becomes /dev/ttyS2.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
    return nome;
}

Balanca::Balanca() = default;

// Destruction closes the port through desativa.
Balanca::~Balanca() { desativa(); }

bool Balanca::ativada() const { return m_porta && m_porta->isOpen(); }

void Balanca::desativa()
{
    if (m_porta && m_porta->isOpen())
        m_porta->close();
    // reset destroys the port object even when it never opened.
    m_porta.reset();
    m_protocolo = ProtocoloBalanca::Nenhum;
}

bool Balanca::ativa(const ConfigBalanca& cfg, QString* erro)
{
    // Starting from a closed state means a failed activation never leaves the previous port in
    // use.
    desativa();
    // Every failure path goes through this: it stores the reason when asked, closes everything and
    // returns false.
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        desativa();
        return false;
    };
    const ProtocoloBalanca protocolo = ProtocoloDoModelo(cfg.modelo);
    if (protocolo == ProtocoloBalanca::Nenhum)
        return falha(QStringLiteral("Modelo de balança %1 não é conhecido.").arg(cfg.modelo));
    const QString nome = NomePortaSerial(cfg.porta);
    if (nome.isEmpty())
        return falha(QStringLiteral("Porta serial da balança não informada."));

    // The port moves into m_porta only after opening and every setting succeed. On an early
    // return, the local unique_ptr destroys it.
    auto porta = std::make_unique<QSerialPort>();
    porta->setPortName(nome);
    if (!porta->open(QIODevice::ReadWrite))
        return falha(QStringLiteral("Porta %1: %2").arg(nome, porta->errorString()));
    // The chain stops at the first setter that fails, and errorString then describes that failure.
    // A baud rate of 0 or below becomes 9600.
    const bool ok = porta->setBaudRate(cfg.baudRate > 0 ? cfg.baudRate : 9600)
        && porta->setDataBits(BitsDados(cfg.dataBits)) && porta->setParity(Paridade(cfg.paridade))
        && porta->setStopBits(BitsParada(cfg.stopBits)) && porta->setFlowControl(Controle(cfg.handshake));
    if (!ok)
        return falha(QStringLiteral("Porta %1: %2").arg(nome, porta->errorString()));
    if (cfg.handshake == 3)
        porta->setDataTerminalReady(true);   // a line that cannot be raised is not fatal here
    m_porta = std::move(porta);
    m_protocolo = protocolo;
    return true;
}

LeituraPeso Balanca::lePeso(int esperaMs)
{
    using S = LeituraPeso::Situacao;
    if (!ativada())
        return {S::SemResposta, 0.0};
    QElapsedTimer relogio;
    relogio.start();
    // Milliseconds left of the whole budget, never negative. Every wait below uses it, so writes,
    // reads and repeated requests together stay within esperaMs.
    auto restante = [&] { return std::max<qint64>(0, esperaMs - relogio.elapsed()); };

    // What arrived before the request belongs to an older reading.
    m_porta->clear(QSerialPort::Input);
    const QByteArray pedido = PedidoDePeso(m_protocolo);
    // Sends the request and waits for it to leave. A streaming scale has an empty request, so
    // nothing is written and this counts as success.
    auto pede = [&] {
        if (pedido.isEmpty())
            return true;
        if (m_porta->write(pedido) != pedido.size())
            return false;
        return m_porta->waitForBytesWritten(int(restante()));
    };
    if (!pede())
        return {S::SemResposta, 0.0};

    QByteArray recebido;
    LeituraPeso ultima{S::SemResposta, 0.0};
    while (restante() > 0) {
        // A plain timeout goes back to the loop test, which ends once restante reaches 0. Any
        // other port error ends the read.
        if (!m_porta->waitForReadyRead(int(restante()))) {
            if (m_porta->error() != QSerialPort::NoError && m_porta->error() != QSerialPort::TimeoutError)
                break;   // the line went away
            continue;
        }
        recebido += m_porta->readAll();
        // Keeping only the newest 256 bytes stops the buffer from growing while a streaming scale
        // sends frames for the whole wait.
        if (recebido.size() > LimiteBuffer)
            recebido = recebido.right(LimiteBuffer);
        // The whole buffer is parsed again after each chunk; Incompleta means more bytes are
        // needed.
        const LeituraPeso l = InterpretaBalanca(m_protocolo, recebido);
        if (l.situacao == S::Incompleta)
            continue;
        if (l.situacao == S::Estavel)
            return l;
        // Non-stable readings are kept, so when time runs out the caller gets the last one instead
        // of SemResposta. A streaming scale keeps being read until a stable frame arrives.
        ultima = l;
        // On the request protocol, Negativo, ForaDeFaixa and Invalida are returned at once.
        // Instavel drops the buffer, pauses and asks again, so with 2000 ms a plate that never
        // settles is asked repeatedly until the budget ends.
        if (m_protocolo == ProtocoloBalanca::Pedido) {
            if (l.situacao != S::Instavel)
                return l;
            // Ask again once the plate has had a moment to settle.
            recebido.clear();
            // This wait serves as a pause of at most 100 ms; whatever arrives during it is thrown
            // away by the clear that follows.
            m_porta->waitForReadyRead(int(std::min<qint64>(100, restante())));
            m_porta->clear(QSerialPort::Input);
            if (restante() == 0 || !pede())
                break;
        }
    }
    return ultima;
}

Balanca& BalancaDaEstacao()
{
    // As a function-local static, it is built on first use, and its destructor closes the port at
    // program exit.
    static Balanca balanca;
    return balanca;
}

bool AtivarBalancaCaixa()
{
    QString erro;
    // Exceptions from reading the settings or opening the port become the logged reason, just like
    // a false return.
    try {
        if (BalancaDaEstacao().ativa(ConfigBalanca::DaEstacao(), &erro))
            return true;
    } catch (const std::exception& e) {
        erro = QString::fromStdString(e.what());
    }
    GravaLogErro(kAreaLog, QStringLiteral("AtivarBalancaCaixa"), erro);
    return false;
}

double CapturarPesoBalanca()
{
    // Only a stable reading counts. Every other situation is logged in words and returns 0.0,
    // which a caller cannot tell apart from a stable zero.
    const LeituraPeso l = BalancaDaEstacao().lePeso(2000);
    if (l.situacao == LeituraPeso::Situacao::Estavel)
        return l.peso;
    GravaLogErro(kAreaLog, QStringLiteral("CapturarPesoBalanca"), DescreveLeitura(l));
    return 0.0;
}

void FinalizaLeitura() { BalancaDaEstacao().desativa(); }
