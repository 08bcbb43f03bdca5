#pragma once
// The promotions service ("Scantech") of the back-office module: reports of sales,
// cancellations and daily closings, the download of the service's promotions and the data sets
// over the stored promotions. Runs on the thread that owns it; every request blocks it until
// answered or past its deadline.
#include "ClienteScantech.h"
#include "ConjuntoDados.h"
#include "DadosEmpresa.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class ConexaoBD;

class ServicoScantech : public QObject {
    Q_OBJECT
public:
    explicit ServicoScantech(ConexaoBD& dados, QObject* parent = nullptr);
    ~ServicoScantech() override;

    // Settings of the company (loaded after the login) and the station's register number.
    ConfigPromocoes Config;
    QString gCaixa;
    // Deadline of every request, in milliseconds.
    int TempoLimiteMs = TempoLimitePadraoScantech;
    // Largest answer accepted from the service.
    qint64 LimiteResposta = 16 * 1024 * 1024;
    // Shows a document to the user (the JSON viewer); unset where there is no screen.
    std::function<void(const QString&)> MostraJson;

    // ---- reports ----
    // Fills `memo` with the sale document of the order (empty when there is nothing to send).
    void CriaTXTJSONCupom(QStringList& memo, int idPedido, bool cancelamento);
    // Reports a sale; true when the service accepted it (the order is then marked).
    bool EnviaTextoVendaScanTech(int idPedido, QStringList& memo);
    // Reports a cancellation; true when accepted.
    bool CancelaTextoVendaScanTech(int idPedido, QStringList& memo);
    // Reports every pending sale of the day; returns how many the service accepted.
    int VerificaEnviaCupomScantech(QStringList& memo, const QDate& dia);
    void GravaCupomEnviado(int idPedido);
    void CriaTXTJSONRelatorio(QStringList& memo, const QDate& dia);
    // False only when an error was raised; `aceito` tells whether the service took it.
    bool EnviaTextoRelatScanTech(QStringList& memo, const QDate& dia, bool* aceito = nullptr);
    bool VerificaFechamentoScantech(const QDate& dia);
    void GravaFechamentoScantech(const QString& retorno, const QDate& dia);

    // ---- download ----
    // Downloads the promotions of the state (0 pending, 1 accepted, 2 rejected) and stores them.
    // False when it stopped on an error (already shown or logged).
    bool BaixarPromocoesScantech(int situacao);
    // Stores the promotions of a JSON answer. Throws on a failure (see LeitorPromocoes.h).
    void GravaDadosPromoaco(const QByteArray& json, int situacao);
    bool Dados_Promocao();
    bool Dados_Promocao(int numero, bool porCodigo);
    bool Dados_PromoCond(const QString& codBarra);
    bool Dados_PromoCond(int idPromocao);
    bool Dados_PromoBene(int idPromocao);

    ConjuntoDados* CdsPromocao;
    ConjuntoDados* CdsPromoCond;
    ConjuntoDados* CdsPromoBene;
    // Downloads the accepted promotions on each tick; created stopped, nothing here starts it.
    QTimer* TimerPromocao;

    // What the last request got: its status, answer and transport failure.
    const RespostaScantech& UltimaResposta() const { return m_ultima; }
    // Promotions created and updated by the last download.
    int PromocoesNovas() const { return m_novas; }
    int PromocoesAtualizadas() const { return m_atualizadas; }

    // The resources of the two report endpoints and of the download, with the segments filled.
    QString RecursoMovimentos() const;
    QString RecursoFechamentos() const;
    QString RecursoPromocoes() const;

private slots:
    void TimerPromocaoTimer();

private:
    enum class Endpoint { Movimentos, Fechamentos };
    // One attempt at `base`; true when the answer is 200.
    bool tenta(Endpoint e, const QString& base, const QStringList& memo);
    // "Erro: " + the failure, shown or written to the dated log.
    void relataErro(const QString& area, const QString& rotina, const QString& erro);
    // The cancellation and closing message, then the optional viewer.
    void avisaRecusa(const QStringList& memo);
    void abre(ConjuntoDados& d, const QString& sql, const QVariantMap& parametros);

    ConexaoBD& m_dados;
    RespostaScantech m_ultima;
    QString m_estado = QStringLiteral("ACEPTADA");
    int m_novas = 0;
    int m_atualizadas = 0;
};

// Deadline of the station's requests to the promotions service: [SCANTECH] TEMPOLIMITE of the
// station file, in seconds (15 when missing or not a positive number).
int TempoLimiteScantechEstacao();
// The promotions settings of a company as the login loads them (CONFIG row).
ConfigPromocoes LeConfigPromocoes(ConexaoBD& dados, int idEmpresa);
