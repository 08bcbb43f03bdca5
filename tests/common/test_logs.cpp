// The dated error log and the handler of errors that escape event handlers.
#include "Aborto.h"
#include "Ambiente.h"
#include "Dialogos.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {
// Returns empty bytes when the file cannot be opened, so a log that was never written compares
// equal to an empty expectation.
QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the whole content was written.
bool Grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// Fixed moment given to DefineAgora, so every timestamp and daily file name in the tests is
// predictable.
const QDateTime Momento(QDate(2026, 12, 14), QTime(10, 20, 30));
} // namespace

class TestLogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void arquivoDatado_data();
    void arquivoDatado();
    void duasEntradasQuatroLinhas();
    void acrescentaAoArquivoExistente();
    void areaSemDiferenciarMaiusculas();
    void pastaPadraoNaPastaDoPrograma();
    void falhaDeGravacaoEhSilenciosa_data();
    void falhaDeGravacaoEhSilenciosa();

    void arquivoLogDoExecutavel_data();
    void arquivoLogDoExecutavel();
    void arquivoLogPadrao();
    void legenda_data();
    void legenda();
    void excecaoEmTratadorDeEvento_data();
    void excecaoEmTratadorDeEvento();
    void linhasSeAcumulam();
    void logIndisponivelNaoEncerra();
    void semTratadorNaoEncerra();

private:
    // A fresh temporary folder for each test, dropped in cleanup, so one test's logs never reach
    // another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folders below the temporary one do not exist yet, so GravaLogErro has to create them.
    DefinePastaLogDatado(m_dir->filePath(QStringLiteral("nfce/exec/log/")));
    DefineAgora(Momento);
    // Off by default so that no box appears; the tests that check boxes turn it on.
    ExibeMensagens = false;
}

void TestLogs::cleanup()
{
    // Empty values undo the overrides made in init and in single tests, so the next test starts
    // from the defaults.
    DefineAgora({});
    DefinePastaLogDatado({});
    DefinePastaPrograma({});
    // Restored because arquivoDatado switches the locale.
    DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ExibeMensagens = false;
    m_dir.reset();
}

// The file name follows the locale's short date: the Brazilian day/month/year slashes become
// underscores, hyphens and dots are kept, and the order follows the locale (the Swedish row puts
// the year first).
void TestLogs::arquivoDatado_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QString>("nome");
    QTest::newRow("brasileiro") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "14_12_2026.log";
    QTest::newRow("hífen fica") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "14-12-2026.log";
    QTest::newRow("ano primeiro com hífen") << QLocale(QLocale::Swedish, QLocale::Sweden) << "2026-12-14.log";
    QTest::newRow("ponto fica") << QLocale(QLocale::Danish, QLocale::Denmark) << "14.12.2026.log";
}

void TestLogs::arquivoDatado()
{
    QFETCH(QLocale, local);
    QFETCH(QString, nome);
    DefineLocalRegional(local);
    GravaLogErro(QStringLiteral("Pix"), QStringLiteral("Pix"), QStringLiteral("tempo esgotado"));
    const QDir pasta(m_dir->filePath(QStringLiteral("nfce/exec/log/Pix")));
    // One area folder per name and one file per day, so exactly one file is expected.
    QCOMPARE(pasta.entryList(QDir::Files), QStringList{nome});
}

void TestLogs::duasEntradasQuatroLinhas()
{
    // Each call writes two lines, Rotina and Falha, with the same timestamp.
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Numero pedido"), QString::fromUtf8("sem conexão"));
    // 10:20:30 plus 90 seconds is 10:22:00 on the same day, so the second entry goes into the same
    // file.
    DefineAgora(Momento.addSecs(90));
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Caixa"), QStringLiteral("Falha 2"));

    const QString arquivo = m_dir->filePath(QStringLiteral("nfce/exec/log/DataModulo/14_12_2026.log"));
    const QByteArray esperado = "14/12/2026 10:20:30 - Rotina: Numero pedido\n"
                                "14/12/2026 10:20:30 - Falha : sem conex\xe3o\n"
                                "14/12/2026 10:22:00 - Rotina: Caixa\n"
                                "14/12/2026 10:22:00 - Falha : Falha 2\n";
    QCOMPARE(Le(arquivo), esperado);
}

void TestLogs::acrescentaAoArquivoExistente()
{
    const QString pasta = m_dir->filePath(QStringLiteral("nfce/exec/log/XML"));
    QVERIFY(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/14_12_2026.log");
    // The existing file has no final line break, so the writer must add one before appending or
    // the first new line would be glued to the old text.
    QVERIFY(Grava(arquivo, "de outro programa\nsem quebra no fim"));

    GravaLogErro(QStringLiteral("XML"), QStringLiteral("XML"), QStringLiteral("assinatura"));
    QCOMPARE(Le(arquivo), QByteArray("de outro programa\nsem quebra no fim\n"
                                     "14/12/2026 10:20:30 - Rotina: XML\n"
                                     "14/12/2026 10:20:30 - Falha : assinatura\n"));
}

void TestLogs::areaSemDiferenciarMaiusculas()
{
    // The area names differ only by case: the test expects one folder keeping the first spelling
    // and both entries in one file.
    GravaLogErro(QStringLiteral("DataModulo"), QString::fromUtf8("Criação do datamodulo"), QStringLiteral("a"));
    GravaLogErro(QStringLiteral("Datamodulo"), QString::fromUtf8("Criação do datamodulo"), QStringLiteral("b"));

    const QDir raiz(m_dir->filePath(QStringLiteral("nfce/exec/log")));
    QCOMPARE(raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("DataModulo")});
    const QList<QByteArray> linhas = Le(raiz.filePath(QStringLiteral("DataModulo/14_12_2026.log"))).split('\n');
    // Each of the two calls writes two lines.
    QCOMPARE(linhas.size(), 5);   // four lines and the empty text after the last break
    QVERIFY(linhas[1].endsWith(" - Falha : a"));
    QVERIFY(linhas[3].endsWith(" - Falha : b"));
    QVERIFY(linhas[0].endsWith(" - Rotina: Cria\xe7\xe3o do datamodulo"));
}

void TestLogs::pastaPadraoNaPastaDoPrograma()
{
    DefinePastaLogDatado({});
    DefinePastaPrograma(m_dir->path());
#ifndef Q_OS_WIN
    // With no override, the root is the program folder plus "/log/".
    QCOMPARE(PastaLogDatado(), m_dir->path() + QStringLiteral("/log/"));
    GravaLogErro(QStringLiteral("Sistema"), QStringLiteral("Sistema"), QStringLiteral("x"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("log/Sistema/14_12_2026.log"))));
#else
    // On Windows the default root is a fixed path that does not depend on the program folder.
    QCOMPARE(PastaLogDatado(), QStringLiteral("C:\\nfce\\exec\\log\\"));
#endif
}

void TestLogs::falhaDeGravacaoEhSilenciosa_data()
{
    // true puts a regular file where a folder is needed; false turns the day's log path into a
    // folder.
    QTest::addColumn<bool>("raizSobArquivo");
    QTest::newRow("pasta não pode ser criada") << true;
    QTest::newRow("arquivo do dia é uma pasta") << false;
}

void TestLogs::falhaDeGravacaoEhSilenciosa()
{
    QFETCH(bool, raizSobArquivo);
    DialogosRoteirizados dialogos;
    // Messages are on, so an empty record list proves the failure is dropped silently and not
    // merely hidden.
    ExibeMensagens = true;
    const QString arquivo = m_dir->filePath(QStringLiteral("arquivo"));
    const QString doDia = m_dir->filePath(QStringLiteral("nfce/exec/log/Caixa/14_12_2026.log"));
    if (raizSobArquivo) {
        // A regular file where a folder should be: no mkpath gets past it, not even as root.
        QVERIFY(Grava(arquivo, "x"));
        DefinePastaLogDatado(arquivo + QStringLiteral("/log/"));
    } else {
        // mkpath on the file's own path leaves a folder with the log's name, which cannot be
        // opened for writing.
        QVERIFY(QDir().mkpath(doDia));
    }

    GravaLogErro(QStringLiteral("Caixa"), QStringLiteral("Caixa"), QStringLiteral("y"));

    QVERIFY(dialogos.registros().empty());   // dropped without a message
    if (raizSobArquivo) {
        // The blocking file keeps its content.
        QCOMPARE(Le(arquivo), QByteArray("x"));
    } else {
        QVERIFY(QFileInfo(doDia).isDir());
        // Nothing may be created inside the folder that stands in for the log.
        QVERIFY(QDir(doDia).isEmpty());
    }
}

void TestLogs::arquivoLogDoExecutavel_data()
{
    QTest::addColumn<QString>("executavel");
    QTest::addColumn<QString>("log");
    // The rows show the last extension of the file name being replaced by ".Log": with none, it is
    // appended; a dot in a folder name is ignored; with two dots, only the last part goes.
    QTest::newRow("com extensão") << "C:/F/vaxtel.exe" << "C:/F/vaxtel.Log";
    QTest::newRow("sem extensão") << "/opt/mesas/controle-mesas" << "/opt/mesas/controle-mesas.Log";
    QTest::newRow("ponto na pasta") << "/opt/v1.2/mesas" << "/opt/v1.2/mesas.Log";
    QTest::newRow("dois pontos no nome") << "/opt/mesas.v2.bin" << "/opt/mesas.v2.Log";
}

void TestLogs::arquivoLogDoExecutavel()
{
    QFETCH(QString, executavel);
    QFETCH(QString, log);
    QCOMPARE(TException::ArquivoLogDoExecutavel(executavel), log);
}

void TestLogs::arquivoLogPadrao()
{
    TException tratador;
    // Constructing a TException makes it the instance; semTratadorNaoEncerra expects none once
    // every handler is gone, so the destructor must clear it.
    QCOMPARE(TException::instancia(), &tratador);
#ifndef Q_OS_WIN
    QCOMPARE(tratador.FLogFile(), QCoreApplication::applicationFilePath() + QStringLiteral(".Log"));
#endif
}

// The caption is the title of the nearest window up the parent chain. Widgets and plain objects
// owned by widgets reach janela, a button inside a Qt::Dialog child stops at the dialog, the
// native window gives its own title, and no owner or null gives an empty caption.
void TestLogs::legenda_data()
{
    QTest::addColumn<QString>("qual");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("a própria janela") << "janela" << "Fechamento de Mesa";
    QTest::newRow("botão dentro de painel") << "botao" << "Fechamento de Mesa";
    QTest::newRow("objeto que a janela possui") << "objeto" << "Fechamento de Mesa";
    QTest::newRow("janela dentro de janela") << "dialogo" << "Vendedor";
    QTest::newRow("janela nativa") << "nativa" << "Fechamento de Mesa";
    QTest::newRow("sem dono") << "orfao" << "";
    QTest::newRow("nenhum") << "nulo" << "";
}

void TestLogs::legenda()
{
    QFETCH(QString, qual);
    QFETCH(QString, legenda);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Fechamento de Mesa"));
    auto* painel = new QFrame(&janela);
    auto* botao = new QPushButton(QStringLiteral("Fechar"), painel);
    auto* objeto = new QObject(painel);
    auto* dialogo = new QWidget(&janela, Qt::Dialog);
    dialogo->setWindowTitle(QStringLiteral("Vendedor"));
    QObject orfao;
    // Without this call windowHandle would be null and the "nativa" row would test the null case
    // instead.
    janela.winId();   // creates the native window that carries the title
    const QHash<QString, QObject*> objetos = {{QStringLiteral("janela"), &janela},
                                              {QStringLiteral("botao"), botao},
                                              {QStringLiteral("objeto"), objeto},
                                              {QStringLiteral("dialogo"), new QPushButton(dialogo)},
                                              {QStringLiteral("orfao"), &orfao},
                                              {QStringLiteral("nativa"), janela.windowHandle()},
                                              {QStringLiteral("nulo"), nullptr}};
    // value() returns nullptr for "nulo".
    QCOMPARE(TException::LegendaDe(objetos.value(qual)), legenda);
}

void TestLogs::excecaoEmTratadorDeEvento_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("exibe");
    QTest::addColumn<QString>("mensagem");
    // Rows give where the exception is thrown, whether messages are shown, and the text expected
    // after the caption in the log.
    QTest::newRow("clique, só o log") << "clique" << false << "Tabela bloqueada";
    QTest::newRow("clique, com aviso") << "clique" << true << "Tabela bloqueada";
    QTest::newRow("temporizador da janela") << "temporizador" << false << "Tabela bloqueada";
    QTest::newRow("aborto silencioso") << "aborto" << true << QString();
    QTest::newRow("exceção que não é std::exception") << "desconhecida" << true << QString::fromUtf8("Exceção desconhecida");
}

void TestLogs::excecaoEmTratadorDeEvento()
{
    QFETCH(QString, origem);
    QFETCH(bool, exibe);
    QFETCH(QString, mensagem);
    TException tratador;
    // The handler writes to a single file in the temporary folder instead of the default next to
    // the executable.
    tratador.defineFLogFile(m_dir->filePath(QStringLiteral("mesas.Log")));
    ExibeMensagens = exibe;
    DialogosRoteirizados dialogos;

    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Fechamento de Mesa"));
    auto* painel = new QFrame(&janela);
    auto* botao = new QPushButton(QStringLiteral("Fechar"), painel);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(painel);
    (new QVBoxLayout(painel))->addWidget(botao);
    int cliques = 0;
    QObject::connect(botao, &QPushButton::clicked, &janela, [&] {
        ++cliques;
        if (origem == u"desconhecida")
            throw 42;
        if (origem == u"aborto")
            throw AbortoSilencioso{};
        throw std::runtime_error("Tabela bloqueada");
    });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));

    if (origem == u"temporizador") {
        // The timer is owned by janela, so its log line also carries the window's caption.
        auto* temporizador = new QTimer(&janela);
        temporizador->setSingleShot(true);
        QObject::connect(temporizador, &QTimer::timeout, &janela, [] { throw std::runtime_error("Tabela bloqueada"); });
        temporizador->start(0);
        // Retries until the loop has run the timer and the handler has written the line.
        QTRY_VERIFY(!Le(tratador.FLogFile()).isEmpty());
    } else {
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(cliques, 1);
    }

    // A silent abort leaves no line and no box.
    const bool registra = origem != u"aborto";
    const QByteArray esperado =
        QByteArray("14/12/2026 10:20:30 - Formul\xe1rio: Fechamento de Mesa - ") + mensagem.toLatin1() + '\n';
    QCOMPARE(Le(tratador.FLogFile()), registra ? esperado : QByteArray());
    // A box is expected only when messages are on and the error was logged.
    exibe = exibe && registra;
    QCOMPARE(dialogos.registros().size(), size_t(exibe ? 1 : 0));
    if (exibe) {
        const auto& caixa = dialogos.registros().front();
        QCOMPARE(caixa.icone, IconeDialogo::Aviso);
        // The recorded box is a warning with an OK button and an empty texto.
        QCOMPARE(caixa.texto, QString());
        QCOMPARE(caixa.botoes, BotoesDialogo::Ok);
    }
    // The window stays open and keeps working.
    QVERIFY(janela.isVisible());
    // A second click still works after the first exception and adds one more line, two line breaks
    // in all.
    if (origem == u"clique") {
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(cliques, 2);
        QCOMPARE(Le(tratador.FLogFile()).count('\n'), 2);
    }
}

void TestLogs::linhasSeAcumulam()
{
    TException tratador;
    tratador.defineFLogFile(m_dir->filePath(QStringLiteral("mesas.Log")));
    // A line already in the file must be kept.
    QVERIFY(Grava(tratador.FLogFile(), "linha anterior\n"));
    QWidget janela;
    janela.setWindowTitle(QString::fromUtf8("Transferência"));
    tratador.ExibeException(&janela, QStringLiteral("primeira"));
    // A day later the line goes into the same file: FLogFile is one file, not one per day as with
    // GravaLogErro.
    DefineAgora(Momento.addDays(1));
    tratador.ExibeException(&janela, QStringLiteral("segunda"));
    QCOMPARE(Le(tratador.FLogFile()), QByteArray("linha anterior\n"
                                                 "14/12/2026 10:20:30 - Formul\xe1rio: Transfer\xeancia - primeira\n"
                                                 "15/12/2026 10:20:30 - Formul\xe1rio: Transfer\xeancia - segunda\n"));
}

void TestLogs::logIndisponivelNaoEncerra()
{
    TException tratador;
    // A folder cannot be opened as a file: the handler must still show its box and leave the
    // folder as it was.
    tratador.defineFLogFile(m_dir->path());   // a folder: cannot be opened as a file
    ExibeMensagens = true;
    DialogosRoteirizados dialogos;
    tratador.ExibeException(nullptr, QStringLiteral("falhou"));
    QCOMPARE(dialogos.registros().size(), size_t(1));
    QVERIFY(QFileInfo(m_dir->path()).isDir());
}

void TestLogs::semTratadorNaoEncerra()
{
    // Every other test's TException has gone out of scope by now, so no instance is registered.
    QVERIFY(!TException::instancia());
    QPushButton botao;
    int cliques = 0;
    QObject::connect(&botao, &QPushButton::clicked, &botao, [&] {
        ++cliques;
        throw std::runtime_error("sem tratador");
    });
    botao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&botao));
    // Both clicks run their slot: with no handler, the exception still does not end the run.
    QTest::mouseClick(&botao, Qt::LeftButton);
    QTest::mouseClick(&botao, Qt::LeftButton);
    QCOMPARE(cliques, 2);
}

int main(int argc, char** argv)
{
    // Uses AplicacaoMesas rather than QTEST_MAIN's plain application, so the exception tests run
    // inside the program's own application object.
    AplicacaoMesas app(argc, argv);
    TestLogs teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "test_logs.moc"
