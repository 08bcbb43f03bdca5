#pragma once
// The serial scale: a port opened with the station's settings and one weight read at a time,
// in the protocol of the configured model.
#include "BalancaProtocolo.h"

#include <QString>
#include <memory>

class QSerialPort;

// The scale settings of the station file (section BALANCA).
struct ConfigBalanca {
    int modelo = 0;       // index in TabelaModelosBalanca(); 0 = no scale
    QString porta;        // "COM1", or a device path such as "/dev/ttyUSB0"
    int baudRate = 0;     // 0: 9600
    int dataBits = 0;     // 5 to 8; anything else: 8
    int paridade = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;     // 0 one, 1 one and a half, 2 two
    int handshake = 0;    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR

    // From the station object; all zero when there is none.
    static ConfigBalanca DaEstacao();
};

// The system name of a configured port: on Linux "COM1" is /dev/ttyS0 and so on; a path is
// used as it is.
QString NomePortaSerial(const QString& porta);

class Balanca {
public:
    Balanca();
    ~Balanca();
    Balanca(const Balanca&) = delete;
    Balanca& operator=(const Balanca&) = delete;

    // Closes the port if it is open, applies the settings and opens it. False, with the
    // reason, when the model is none or unknown or the port cannot be opened as set.
    bool ativa(const ConfigBalanca& cfg, QString* erro = nullptr);
    void desativa();
    bool ativada() const;

    // One weight, waiting at most `esperaMs` for it. A request-protocol scale that reports
    // the plate still moving is asked again until the time is up.
    LeituraPeso lePeso(int esperaMs = 2000);

private:
    std::unique_ptr<QSerialPort> m_porta;
    ProtocoloBalanca m_protocolo = ProtocoloBalanca::Nenhum;
};

// The station's scale, shared by every window of the process.
Balanca& BalancaDaEstacao();

// The station's operations on it:
// - activate it with the station object's settings (closing it first when active); false
//   when any step fails (the reason goes to the dated log);
bool AtivarBalancaCaixa();
// - read the weight, waiting at most 2000 ms: the weight, or 0 when nothing usable was read;
double CapturarPesoBalanca();
// - deactivate it.
void FinalizaLeitura();
