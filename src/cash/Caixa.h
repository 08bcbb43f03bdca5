#pragma once
// Cash shifts and their movements, for one station (its register number) and company.
//
// A shift (CAIXA) is open from its creation until GravaFechamentoCaixaDiario closes it with its
// balance; every money movement of the drawer is a CAIXA_MOV row of the shift. The operations
// that record a movement work on the current shift: the one Dados_Caixa loaded first, or the
// one PosicionaTurnoAberto found.
//     DadosCaixa caixa(conexao, estacao.gCaixa, idEmpresa);
//     if (caixa.PosicionaTurnoAberto())
//         caixa.Grava_MovCaixa("SANGRIA DE CAIXA", "SANGRIA", 50.0, "D");
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QVector>

class ConexaoBD;

struct Turno {
    int id = 0;
    QDateTime dataAbertura, horaAbertura;
    double valorAbertura = 0.0;
    int idFunc = 0;
    QDateTime dataFechamento, horaFechamento;   // null while open
    double valorFechamento = 0.0;
    QString fechado;                            // "N" open, "S" closed
    int idEmpresa = 0;
    QString caixa;
    QString numSerieFab;
    int idOperador = 0;
};

struct MovimentoCaixa {
    int id = 0;
    int idCaixa = 0;
    QDateTime dataMov;
    QString historico;
    QString origem;
    QString dc;          // "C" money in, "D" money out
    double valor = 0.0;
    int idFunc = 0;
    int idPedido = 0;    // 0: not tied to an order
    QString sincronizado;
    QString motivoSangria;
};

// The two totals of a station's day: C, money in (paid non-cancelled orders and other
// credits); D, money out not tied to an order. Fixed point, 4 decimals.
struct TotaisDia {
    double credito = 0.0;
    double debito = 0.0;
    double saldo() const;   // C - D
};

class DadosCaixa {
public:
    static const QString kErroFechamento;   // "Erro ao efetuar fechamento!!!"

    DadosCaixa(ConexaoBD& conexao, QString caixa, int idEmpresa);

    // The shifts of this station opened on `dia` (only the open ones with the flag), in the
    // order they were created; the first becomes current. True when there is any.
    bool Dados_Caixa(bool somenteAbertos, const QDate& dia);
    const QVector<Turno>& turnos() const { return m_turnos; }
    // The current shift, nullptr when none is loaded.
    const Turno* atual() const { return m_turnos.isEmpty() ? nullptr : &m_turnos.first(); }
    // Makes the station's open shift (the first created, when several) current; false when none.
    bool PosicionaTurnoAberto();

    // The movements of a shift, in the order recorded. True when it has any.
    bool Dados_CaixaMov(int idTurno);
    const QVector<MovimentoCaixa>& movimentos() const { return m_movimentos; }

    // Opens a shift today with the defaults of a new shift and the given employee, operator
    // (USUARIOS.ID), opening amount and fiscal printer serial; it becomes current. Returns its ID.
    // Throws ErroBanco.
    int AbreTurno(int idFunc, int idOperador, double valorAbertura, const QString& numSerieFab = {});

    // Records a movement of the current shift dated today (date only), not tied to an order.
    // False when there is no current shift or the database refused it; nothing is recorded then.
    bool Grava_MovCaixa(const QString& historico, const QString& origem, double valor, const QString& dc,
                        const QString& motivo = {});
    // The same inside the caller's transaction: returns the movement's ID, throws ErroBanco
    // (or std::logic_error without a current shift) so the caller's work is undone with it.
    int GravaMovCaixa(const QString& historico, const QString& origem, double valor, const QString& dc,
                      const QString& motivo = {});

    // The station's open shift: its opening day and its operator's NOME_USUARIO (the first
    // created, when several). False, an invalid day and no name when there is none.
    bool VerificaCaixaAberto(QString& operador, QDate& dia);
    // The station's shift opened on the server's current date, open or closed.
    bool RetornaDadosCaixa(QString& operador, int& idTurno);
    // Opening day of the station's most recently opened closed shift; today when none.
    QDate RetornaDataUltCaixa();
    // Today's balance above the programmed withdrawal amount?
    bool VerificaSaldoCaixaRetirada(double retirada);

    enum class Fechamento { Fechado, NenhumAberto, Falhou };
    // Closes the station's first open shift opened on `dia` (invalid: today) with the day's
    // balance. A failure shows kErroFechamento (or logs it when messages are not shown) and
    // leaves the shift open.
    Fechamento GravaFechamentoCaixaDiario(const QDate& dia);

    // Deletes every movement of the order.
    void LimpaRegistrosCaixa(int idPedido);

    // The two totals of this station's movements dated `dia`.
    TotaisDia TotaisCaixaDia(const QDate& dia);

    QString caixa() const { return m_caixa; }
    int idEmpresa() const { return m_idEmpresa; }
    ConexaoBD& conexao() const { return m_con; }

private:
    QVector<Turno> leTurnos(const QString& sql, const QVariantMap& parametros);

    ConexaoBD& m_con;
    QString m_caixa;
    int m_idEmpresa;
    QVector<Turno> m_turnos;
    QVector<MovimentoCaixa> m_movimentos;
};
