#pragma once
// The main window: a launcher behind the boards. Its creation brings the schema up to date;
// one second after it is shown, the login sequence runs once.
#include <QMainWindow>
#include <QTimer>

class QLabel;
class QToolButton;
class TDmConexao;

class TFrmMenuRest : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMenuRest(TDmConexao& conexao, QWidget* parent = nullptr);
    ~TFrmMenuRest() override;

    // True when the creation decided that this run ends at once (a new version was put in place).
    bool encerrarJa() const { return m_encerrarJa; }
    bool logado() const { return m_logado; }
    QString painel(int i) const;

    QTimer Timer1;            // start-up timer: 1000 ms, runs the login once
    QTimer timeAtualizacao;   // periodic update check: 600000 ms

    QToolButton* SpbMovMesa = nullptr;
    QToolButton* SpbMovMesaTB = nullptr;
    QToolButton* SpbMovMesaTB86 = nullptr;
    QToolButton* SpbFechar = nullptr;

public slots:
    void SpbMovMesaClick();
    void SpbMovMesaTBClick();
    void SpbMovMesaTB86Click();
    void SpbFecharClick();
    void ProcurarAtualizao1Click();
    void ConfiguraodoBanco1Click();
    void Timer1Timer();
    void timeAtualizacaoTimer();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void criaInterface();
    template <class Quadro> void abreQuadro();

    TDmConexao& m_conexao;
    bool m_logado = false;
    bool m_mostrado = false;
    bool m_encerrarJa = false;
    QLabel* m_paineis[5] = {};
};
