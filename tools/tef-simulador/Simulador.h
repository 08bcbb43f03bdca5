#pragma once
// The manager's side of the exchange: takes "IntPos.001" from the request folder, acknowledges
// it with "INTPOS.STS" and writes "INTPOS.001" to the answer folder, the way the answer for each
// request is chosen by the options or the script.
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>

struct Resposta {
    enum class Tipo { Aprovada, Negada, Outra, Muda, Lenta, Corrompida };
    Tipo tipo = Tipo::Aprovada;
    QString codigo = QStringLiteral("5");   // field 009 of a declined answer
    int atrasoMs = 3000;                    // a slow answer's delay
};

// "aprovado", "negado [CODIGO]", "outro", "mudo", "lento [MS]", "corrompido"; false when unknown.
bool LeResposta(const QString& texto, Resposta& r);

struct OpcoesSimulador {
    QString pastaReq;
    QString pastaResp;
    Resposta padrao;
    std::deque<Resposta> roteiro;   // answers for the requests that take one, in order
    QString registro;               // folder where every request taken is copied
    QStringList semStatus;          // operations taken without acknowledgement
    QString rede = QStringLiteral("REDECARD");
    qint64 nsu = 1001;
    int linhas = 4;                 // receipt lines of an approval
    bool dedicado = false;
    int requisicoes = 0;            // stop after this many requests (0: never)
};

class Simulador : public QObject {
    Q_OBJECT
public:
    explicit Simulador(OpcoesSimulador opcoes, QObject* parent = nullptr);
    void inicia();

signals:
    void terminou();

private:
    void procura();
    void atende(const QString& texto);
    QString aprovada(const QMap<int, QString>& req, const QString& op, const QString& id);
    void gravaResposta(const QString& nome, const QByteArray& conteudo);
    void conta();

    OpcoesSimulador m_op;
    QTimer m_relogio;
    int m_atendidas = 0;
    int m_registradas = 0;
    int m_emCurso = 0;   // answers still to be written (slow or after another request's)
};
