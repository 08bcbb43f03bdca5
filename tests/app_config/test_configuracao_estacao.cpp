// The configuration dialog's station pages ("Grava Inicialização"): the device lists, the
// station file shown and written back through "Gravar Arq. Verificação", and the values that
// stop the save.
#include "../config/ApoioConfig.h"
#include "ApoioDialogo.h"
#include "Dialogos.h"
#include "EstacaoTeste.h"
#include "Impressoras.h"
#include "ModelosBalanca.h"
#include "ModelosECF.h"
#include "TFuncoesPAF.h"
#include "TfrmConfiguracao.h"
#include "TrataException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The exact text announced after a successful station save; its absence marks a save that stopped.
const QString Gravado = QStringLiteral("Arquivo gravado com sucesso!");
// The printer list these tests see, in this order; listas requires the printer combo to show
// exactly it.
const QStringList Impressoras = {QStringLiteral("Cozinha"), QStringLiteral("Caixa 01")};

// Reads one value from the station file as stored, without going through TFuncoesPAF.
QString Estacao(const QString& secao, const QString& chave)
{
    return ValorBruto(TFuncoesPAF::ArquivoEstacao(), secao, chave);
}

} // namespace

// Each test gets a fresh station, dialog recorder and logger; cleanup also destroys any shared
// TFuncoesPAF instance so one created by semArquivoEstacao never reaches the next test.
class TesteConfiguracaoEstacao : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<DialogosRoteirizados> m_dialogos;
    std::unique_ptr<TException> m_excecao;

    std::unique_ptr<TfrmConfiguracao> abre()
    {
        auto d = std::make_unique<TfrmConfiguracao>();
        d->show();
        return d;
    }

    // A station file as the fiscal routines would have left it.
    void gravaEstacao(const std::function<void(TFuncoesPAF&)>& ajusta, const QString& serial = {}, const QString& gt = {}, int modelo = 0)
    {
        TFuncoesPAF p;
        p.gDecimais = 2;
        p.gBaudRateECF = 9600;
        p.gDataBits = 8;
        p.gBaudRate = 9600;
        p.gNumDigito = 5;
        if (ajusta)
            ajusta(p);
        p.GravaArqINI(serial, gt, modelo, QString());
    }

    // The whole exception log as text, for checking which error was written.
    QString log() const { return QString::fromLatin1(LeBruto(m_excecao->FLogFile())); }

private slots:
    void initTestCase() { DefineFonteImpressoras([] { return Impressoras; }); }
    void cleanupTestCase() { DefineFonteImpressoras({}); }

    // Only the station pages are exercised, so no database module is created here.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        m_excecao = std::make_unique<TException>();
        m_excecao->defineFLogFile(m_estacao->arquivo(QStringLiteral("vaxtel.Log")));
    }

    void cleanup()
    {
        TFuncoesPAF::DestruaInstancia();
        m_excecao.reset();
        m_dialogos.reset();
        m_estacao.reset();
    }

    void listas()
    {
        auto d = abre();
        // The ECF model combo lists ModelosECF exactly, with "Procurar" first.
        QCOMPARE(d->cmbModeloECF->count(), int(ModelosECF().size()));
        QCOMPARE(d->cmbModeloECF->itemText(0), QStringLiteral("Procurar"));
        QCOMPARE(d->cmbModeloECF->itemText(2), ModelosECF().at(2));
        // The scale model list has 37 entries, with the first one selected.
        QCOMPARE(d->cmbModeloBal->count(), 37);
        QCOMPARE(d->cmbModeloBal->currentIndex(), 0);
        QCOMPARE(d->cmbPortaECF->itemText(0), QStringLiteral("Procurar"));
        QStringList fim;
        // The last nine port entries are fixed, from LPT1 to /tmp/ecf.txt.
        for (int i = d->cmbPortaECF->count() - 9; i < d->cmbPortaECF->count(); ++i)
            fim << d->cmbPortaECF->itemText(i);
        QCOMPARE(fim, (QStringList{"LPT1", "LPT2", "LPT3", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "c:\\temp\\ecf.txt",
                                   "/tmp/ecf.txt"}));
        // Without "Procurar" and those nine fixed entries, at most 64 entries remain.
        QVERIFY(d->cmbPortaECF->count() - 10 <= 64);
        QStringList impressoras;
        for (int i = 0; i < d->cmbImpressora->count(); ++i)
            impressoras << d->cmbImpressora->itemText(i);
        QCOMPARE(impressoras, Impressoras);
    }

    // No station file: the pages show the station object as it stands, whether the shared one
    // exists yet or not, and the save creates the file (and the fiscal menu folder).
    void semArquivoEstacao_data()
    {
        QTest::addColumn<bool>("comObjetoCompartilhado");
        QTest::newRow("depois do modulo") << true;
        QTest::newRow("na partida, antes do modulo") << false;
    }
    void semArquivoEstacao()
    {
        QFETCH(bool, comObjetoCompartilhado);
        // One row creates the shared instance with caixa "12" before the dialog opens; the other
        // opens with no shared instance.
        TFuncoesPAF* compartilhado = comObjetoCompartilhado ? TFuncoesPAF::CrieInstancia() : nullptr;
        if (compartilhado)
            compartilhado->gCaixa = QStringLiteral("12");
        auto d = abre();
        QCOMPARE(d->edtCaixaECF->text(), compartilhado ? QStringLiteral("12") : QString());
        // With no value chosen, the baud rate combo has no selection but shows "0" as its text,
        // and "0" is what the save writes.
        QCOMPARE(d->cmbBaudRateECF->currentIndex(), -1);
        QCOMPARE(d->cmbBaudRateECF->currentText(), QStringLiteral("0"));
        QCOMPARE(d->cmbModeloECF->currentIndex(), 0);

        Clica(d->SpeedButton4);

        QCOMPARE(m_dialogos->textos(), QStringList{Gravado});
        QVERIFY(QFile::exists(TFuncoesPAF::ArquivoEstacao()));
        // The expected menu path uses native separators and ends with a separator; the folder
        // itself must exist after the save.
        const QString menu = QDir::toNativeSeparators(m_estacao->arquivo(QStringLiteral("Menu Fiscal")) + u'/');
        QVERIFY(QFileInfo(m_estacao->arquivo(QStringLiteral("Menu Fiscal"))).isDir());
        QCOMPARE(Estacao(QStringLiteral("PAFECF"), QStringLiteral("PATHMENUFISCAL")), menu);
        QCOMPARE(Estacao(QStringLiteral("PAFECF"), QStringLiteral("CAIXA")), compartilhado ? QStringLiteral("12") : QString());
        QCOMPARE(Estacao(QStringLiteral("PAFECF"), QStringLiteral("BaudRate")), QStringLiteral("0"));
        // The save stores the menu path in an existing shared object, but never creates one.
        if (compartilhado)
            QCOMPARE(compartilhado->gPathArqMenu, menu);
        else
            QVERIFY(!TFuncoesPAF::Instancia());
    }

    // Every field shows the station file, and what is saved reads back with the edits and
    // nothing else changed.
    void mostraEGrava()
    {
        // Nearly every field is given a value other than the base values, with serial SER123, GT
        // "1500,00" and ECF model 3.
        gravaEstacao(
            [](TFuncoesPAF& p) {
                p.gPortaECF = QStringLiteral("/dev/ttyUSB0");
                p.gBaudRateECF = 115200;
                p.gCaixa = QStringLiteral("7");
                p.gDINHEIRO = QStringLiteral("Dinheiro");
                p.gCARTAO = QStringLiteral("Cartão");
                p.gOUTROS = QStringLiteral("Outros");
                p.gTEF = true;
                p.gCartoes = 2;
                p.gPathTEFDial = QStringLiteral("/tef/dial/");
                p.sTipoTef = 1;
                p.gUsarPOS = 2;
                p.gTEFNumTerm = QStringLiteral("T001");
                p.sTEFViaUnica = true;
                p.gModeloBal = 5;
                p.gPortaBal = QStringLiteral("COM3");
                p.gBaudRate = 4800;
                p.gDataBits = 9;   // outside the list: shown as written, saved back unchanged
                p.gParity = 2;
                p.gStopBits = 1;
                p.gHandShake = 3;
                p.gDigito = QStringLiteral("2");
                p.gNumDigito = 6;
                p.gImpressora = QStringLiteral("Caixa 01");
                p.gModelImpTer = 1;
                p.gConexaoImp = QStringLiteral("usb");
                p.gDecimais = 3;
                p.sContaCER = 7;
                p.Retirada = 150.5;
                p.gMinPromocional = 20;
                p.gMensPromocional = QStringLiteral("Volte sempre");
                p.gConsultaCli = 2;
                p.gRestaurante = true;
                p.gImprimirNFCe = true;
            },
            QStringLiteral("SER123"), QStringLiteral("1500,00"), 3);

        auto d = abre();
        // Stored numbers select the combo entry at that position, e.g. ECF model 3 gives index 3
        // and consulta 2 gives index 2.
        QCOMPARE(d->cmbModeloECF->currentIndex(), 3);
        QCOMPARE(d->cmbPortaECF->currentText(), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(d->cmbBaudRateECF->currentText(), QStringLiteral("115200"));
        QVERIFY(d->cmbBaudRateECF->currentIndex() >= 0);
        QCOMPARE(d->edtSerialECF->text(), QStringLiteral("SER123"));
        QCOMPARE(d->edtGTECF->text(), QStringLiteral("1500,00"));
        QCOMPARE(d->edtCartao->text(), QStringLiteral("Cartão"));
        QVERIFY(d->chkPossuiTEF->isChecked());
        QCOMPARE(d->cmbTipoTEF->currentIndex(), 1);
        QCOMPARE(d->cmbUsarPOS->currentIndex(), 2);
        QCOMPARE(d->cmbModeloBal->currentIndex(), 5);
        // 9 is not among the data bit entries, so nothing is selected, yet the combo text still
        // shows "9".
        QCOMPARE(d->cmbDataBits->currentIndex(), -1);
        QCOMPARE(d->cmbDataBits->currentText(), QStringLiteral("9"));
        QCOMPARE(d->cmbParity->currentText(), QStringLiteral("even"));
        QCOMPARE(d->cmbStopBits->currentText(), QStringLiteral("s1,5"));
        QCOMPARE(d->cmbHandshake->currentText(), QStringLiteral("DTR/DSR"));
        QCOMPARE(d->cmbNumDigitos->currentText(), QStringLiteral("6"));
        QCOMPARE(d->cmbImpressora->currentText(), QStringLiteral("Caixa 01"));
        QCOMPARE(d->cmbModeloImpressora->currentText(), QStringLiteral("Dascom DT-230"));
        QCOMPARE(d->cmbDecimais->currentText(), QStringLiteral("3"));
        QCOMPARE(d->edtCER->text(), QStringLiteral("7"));
        // Amounts are shown with a comma and two decimals: 150.5 becomes "150,50" and 20 becomes
        // "20,00".
        QCOMPARE(d->edtRetirada->text(), QStringLiteral("150,50"));
        QCOMPARE(d->edtMinPromo->text(), QStringLiteral("20,00"));
        QCOMPARE(d->cmbConsultaCli->currentIndex(), 2);
        QVERIFY(d->chkRestaurante->isChecked());
        QVERIFY(!d->chkPosto->isChecked());

        // The edits mix text, index and click changes; everything not touched here must read back
        // as written above.
        d->edtCaixaECF->setText(QStringLiteral("8"));
        d->cmbParity->setCurrentIndex(4);
        // "99,9" is typed with a comma and must be read back as 99.9.
        d->edtRetirada->setText(QStringLiteral("99,9"));
        d->cmbBaudRateBal->setCurrentIndex(d->cmbBaudRateBal->findText(QStringLiteral("19200")));
        Clica(d->chkPosto);
        d->edtSerialECF->setText(QStringLiteral("SER999"));
        d->cmbModeloECF->setCurrentIndex(4);
        Clica(d->SpeedButton4);
        QCOMPARE(m_dialogos->textos(), QStringList{Gravado});

        // A fresh object reads the saved file, so these values come from disk and not from the
        // dialog.
        TFuncoesPAF lido;
        lido.LeArquivoINI();
        QCOMPARE(lido.gCaixa, QStringLiteral("8"));
        QCOMPARE(lido.gParity, 4);
        QCOMPARE(lido.Retirada, 99.9);
        QCOMPARE(lido.gBaudRate, 19200);
        QVERIFY(lido.gPosto);
        QCOMPARE(lido.gSerial, QStringLiteral("SER999"));
        QCOMPARE(lido.gModeloECF, 4);
        // untouched
        QCOMPARE(lido.gGT, QStringLiteral("1500,00"));
        QCOMPARE(lido.gPortaECF, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(lido.gBaudRateECF, 115200);
        QCOMPARE(lido.gCARTAO, QStringLiteral("Cartão"));
        QCOMPARE(lido.gCartoes, 2);
        QCOMPARE(lido.sTipoTef, 1);
        QCOMPARE(lido.gModeloBal, 5);
        // 9 was outside the data bit list, yet it is written back unchanged.
        QCOMPARE(lido.gDataBits, 9);
        QCOMPARE(lido.gHandShake, 3);
        QCOMPARE(lido.gNumDigito, 6);
        QCOMPARE(lido.gImpressora, QStringLiteral("Caixa 01"));
        QCOMPARE(lido.gDecimais, 3);
        QCOMPARE(lido.sContaCER, 7);
        QCOMPARE(lido.gMinPromocional, 20.0);
        QCOMPARE(lido.gMensPromocional, QStringLiteral("Volte sempre"));
        QVERIFY(lido.sTEFViaUnica);
        QVERIFY(lido.gImprimirNFCe);
    }

    void impressora_data()
    {
        QTest::addColumn<QString>("gravada");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("salva");
        // A printer still in the list is selected at its index; one no longer installed leaves no
        // selection and is saved as empty.
        QTest::newRow("instalada") << "Cozinha" << 0 << "Cozinha";
        QTest::newRow("nao mais instalada") << "Antiga do balcão" << -1 << "";
    }
    void impressora()
    {
        QFETCH(QString, gravada);
        QFETCH(int, indice);
        QFETCH(QString, salva);
        gravaEstacao([&](TFuncoesPAF& p) { p.gImpressora = gravada; });
        auto d = abre();
        QCOMPARE(d->cmbImpressora->currentIndex(), indice);
        Clica(d->SpeedButton4);
        QCOMPARE(m_dialogos->textos(), QStringList{Gravado});
        QCOMPARE(Estacao(QStringLiteral("GERAL"), QStringLiteral("IMPRESSORA")), salva);
    }

    void possuiTEF_data()
    {
        QTest::addColumn<int>("cartoes");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<int>("esperado");
        // Checked with 3 cards keeps 3, checked with 0 cards saves 1, and unchecked saves 0
        // whatever was stored.
        QTest::newRow("marcado com 3") << 3 << true << 3;
        QTest::newRow("marcado com 0") << 0 << true << 1;
        QTest::newRow("desmarcado com 3") << 3 << false << 0;
    }
    void possuiTEF()
    {
        QFETCH(int, cartoes);
        QFETCH(bool, marcado);
        QFETCH(int, esperado);
        gravaEstacao([&](TFuncoesPAF& p) {
            p.gCartoes = cartoes;
            p.gTEF = !marcado;   // the click below turns it to `marcado`
        });
        auto d = abre();
        Clica(d->chkPossuiTEF);
        QCOMPARE(d->chkPossuiTEF->isChecked(), marcado);
        Clica(d->SpeedButton4);
        // The card count is written as a number and the TEF flag as "1" or "0".
        QCOMPARE(Estacao(QStringLiteral("TEF"), QStringLiteral("NumCartoes")), QString::number(esperado));
        QCOMPARE(Estacao(QStringLiteral("TEF"), QStringLiteral("TEF")), marcado ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // A value that does not convert stops the save at that field: the file stays as it was, the
    // error goes to the log, and no success is announced.
    void conversaoFalha_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("erro");
        // Each row puts a value that cannot be converted into one field; "1.234,50" fails because
        // of its thousands separator.
        QTest::newRow("baud rate Procurar") << "cmbBaudRateECF" << "Procurar" << "'Procurar' não é um valor inteiro válido";
        QTest::newRow("data bits vazio") << "cmbDataBits" << "" << "'' não é um valor inteiro válido";
        QTest::newRow("CER com letras") << "edtCER" << "sete" << "'sete' não é um valor inteiro válido";
        QTest::newRow("retirada com milhar") << "edtRetirada" << "1.234,50" << "'1.234,50' não é um valor de ponto flutuante válido";
        QTest::newRow("minimo promocional") << "edtMinPromo" << "dez" << "'dez' não é um valor de ponto flutuante válido";
    }
    void conversaoFalha()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, erro);
        // The file starts with caixa "3", and the dialog changes it to "4", so identical bytes
        // afterwards prove that no field was written.
        gravaEstacao([](TFuncoesPAF& p) { p.gCaixa = QStringLiteral("3"); });
        const QByteArray antes = LeBruto(TFuncoesPAF::ArquivoEstacao());
        auto d = abre();
        d->edtCaixaECF->setText(QStringLiteral("4"));
        // The field is found by its object name; combos get edit text, and any other field is
        // treated as a line edit.
        QWidget* w = d->findChild<QWidget*>(campo);
        QVERIFY(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(texto);
        else
            qobject_cast<QLineEdit*>(w)->setText(texto);

        Clica(d->SpeedButton4);

        // The file is byte for byte as before the click.
        QCOMPARE(LeBruto(TFuncoesPAF::ArquivoEstacao()), antes);
        QVERIFY(!m_dialogos->textos().contains(Gravado));
        // The log must hold both the conversion error and the caption "Configuração do Caixa", and
        // the dialog stays open.
        QVERIFY2(log().contains(erro) && log().contains(QStringLiteral("Configuração do Caixa")), qPrintable(log()));
        QVERIFY(d->isVisible());
    }
};

// QTEST_MAIN supplies main and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TesteConfiguracaoEstacao)
#include "test_configuracao_estacao.moc"
