// The real terminal on a bare X display (Xvfb, no window manager: what the VNC mode serves),
// driven by keyboard alone with X events from xdotool, as a waiter meets it after a message
// box. Every window must get the keyboard back by itself after a box closes; nothing here
// clicks or activates a window.
#include "ApoioMesas.h"
#include "BancoTeste.h"
#include "IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "ServicosTeste.h"

#include <QtTest>
#include <functional>

namespace {

// The displays the test may take, "first-last" (CM_TELAS), so parallel runs can share a machine.
QPair<int, int> faixaDeTelas()
{
    const QStringList partes = qEnvironmentVariable("CM_TELAS", QStringLiteral("90-99")).split(u'-');
    const int primeira = partes.value(0).toInt();
    return {primeira, partes.size() > 1 ? partes[1].toInt() : primeira};
}

} // namespace

class TestTerminalX11 : public QObject {
    Q_OBJECT
    QProcess m_xvfb;
    QString m_tela;
    QString m_xdotool;
    std::unique_ptr<QTemporaryDir> m_pasta;
    QProcess m_programa;

    QString banco() const { return m_pasta->filePath(QStringLiteral("Dados/DADOS.FDB")); }

    // ---- xdotool ----------------------------------------------------------------------------
    QProcessEnvironment ambienteX() const
    {
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("DISPLAY"), m_tela);
        return amb;
    }
    // Runs xdotool; its output, or a null string when it failed.
    QString xdotool(const QStringList& argumentos) const
    {
        QProcess p;
        p.setProcessEnvironment(ambienteX());
        p.start(m_xdotool, argumentos);
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        const QString saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return saida.isNull() ? QStringLiteral("") : saida;
    }
    // The visible window whose title matches `titulo` (a regular expression); empty when none.
    QString janela(const QString& titulo) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo})
            .section(u'\n', 0, 0);
    }
    // Waits until the window titled `titulo` is on screen with the X keyboard focus: the
    // program's own doing on a display without a window manager.
    bool temOTeclado(const QString& titulo) const
    {
        return QTest::qWaitFor([&] {
            const QString id = janela(titulo);
            return !id.isEmpty() && xdotool({QStringLiteral("getwindowfocus")}) == id;
        }, 20000);
    }
    bool sumiu(const QString& titulo) const
    {
        return QTest::qWaitFor([&] { return janela(titulo).isEmpty(); }, 20000);
    }
    bool digita(const QString& texto) const
    {
        return !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texto}).isNull();
    }
    bool tecla(const QString& nome) const { return !xdotool({QStringLiteral("key"), nome}).isNull(); }
    static bool falha(const QString& motivo)
    {
        qWarning("%s", qPrintable(motivo));
        return false;
    }

    // ---- the station and the program ----------------------------------------------------------
    // A station folder as scripts/run makes it: the executable, the demo database, a tablet
    // board; `prepara` changes the database before the program starts.
    void estacao(const std::function<void(ConexaoBD&)>& prepara)
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        QVERIFY(QDir().mkpath(m_pasta->filePath(QStringLiteral("Dados"))));
        QVERIFY(QFile::copy(BancoTeste::demo(), banco()));
        QFile(banco()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::copy(QStringLiteral(CM_BUILD_DIR "/src/app/vaxtel"), m_pasta->filePath(QStringLiteral("vaxtel"))));
        IniArquivo ini(m_pasta->filePath(QStringLiteral("ArqVerifica.ini")));
        ini.GravaTexto(QStringLiteral("PAFECF"), QStringLiteral("CAIXA"), QStringLiteral("001"));
        ini.GravaInteiro(QStringLiteral("GERAL"), QStringLiteral("DECIMAIS"), 2);
        ini.GravaInteiro(QStringLiteral("GERAL"), QStringLiteral("RESTAURANTE"), 1);
        ini.GravaInteiro(QStringLiteral("GERAL"), QStringLiteral("TELAPADRAO"), 0);
        if (prepara) {
            auto c = BancoTeste::conecta(banco());
            prepara(*c);
        }
    }

    // Starts the terminal and logs in as the demo station's default user, by keyboard.
    bool iniciaELoga()
    {
        QProcessEnvironment amb = ambienteX();
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_programa.setProcessEnvironment(amb);
        m_programa.setWorkingDirectory(m_pasta->path());
        m_programa.setProcessChannelMode(QProcess::ForwardedChannels);
        m_programa.start(m_pasta->filePath(QStringLiteral("vaxtel")), {});
        if (!m_programa.waitForStarted())
            return falha(QStringLiteral("o terminal não iniciou"));
        if (!temOTeclado(QStringLiteral("^Login de Sistema")))
            return falha(QStringLiteral("o login não recebeu o teclado"));
        if (!(digita(QStringLiteral("ADMIN")) && tecla(QStringLiteral("Return")) && digita(QStringLiteral("1234"))
              && tecla(QStringLiteral("Return"))))
            return falha(QStringLiteral("xdotool falhou"));
        return temOTeclado(QStringLiteral("^frmab$")) || falha(QStringLiteral("o quadro não recebeu o teclado"));
    }

    // Ends the program (what it saved is committed) and opens its database.
    std::unique_ptr<ConexaoBD> encerra()
    {
        m_programa.terminate();
        if (!m_programa.waitForFinished(20000)) {
            m_programa.kill();
            m_programa.waitForFinished();
        }
        return BancoTeste::conecta(banco());
    }

    // A message box titled `titulo` is up with the keyboard: Enter answers its default
    // button, and the window `volta` must have the keyboard again.
    bool respondeCaixa(const QString& titulo, const QString& volta)
    {
        if (!temOTeclado(titulo))
            return falha(QStringLiteral("caixa sem teclado: ") + titulo);
        if (!tecla(QStringLiteral("Return")) || !sumiu(titulo))
            return falha(QStringLiteral("a caixa não fechou: ") + titulo);
        return temOTeclado(volta) || falha(QStringLiteral("o teclado não voltou para ") + volta);
    }

private slots:
    void initTestCase()
    {
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (m_xdotool.isEmpty() || xvfb.isEmpty())
            CM_SEM_SERVICO("Xvfb e xdotool são necessários (scripts/setup os instala)");
        const auto [primeira, ultima] = faixaDeTelas();
        for (int n = primeira; n <= ultima && m_tela.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            const QString soquete = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (m_xvfb.waitForStarted()
                && QTest::qWaitFor([&] { return QFile::exists(soquete) || m_xvfb.state() == QProcess::NotRunning; }, 10000)
                && m_xvfb.state() == QProcess::Running)
                m_tela = QStringLiteral(":%1").arg(n);
            else {
                m_xvfb.kill();
                m_xvfb.waitForFinished();
            }
        }
        QVERIFY2(!m_tela.isEmpty(), "nenhuma tela livre para o Xvfb");
    }
    void cleanupTestCase()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            if (!m_xvfb.waitForFinished(10000))
                m_xvfb.kill();
        }
    }
    void cleanup()
    {
        if (m_programa.state() != QProcess::NotRunning) {
            m_programa.kill();
            m_programa.waitForFinished();
        }
    }

    // Tab 12: a code that does not exist ("Produto não localizado!"), Enter on the box, then
    // two items by keyboard alone; the board gets the keyboard back when the dialog closes.
    void registroDepoisDeUmaCaixa()
    {
        estacao({});
        QVERIFY(iniciaELoga());
        QVERIFY(tecla(QStringLiteral("d")));
        QVERIFY(temOTeclado(QStringLiteral("^Registro de Itens$")));
        QVERIFY(digita(QStringLiteral("12")));
        QVERIFY(tecla(QStringLiteral("Return")));
        QVERIFY(digita(QStringLiteral("1")));
        QVERIFY(tecla(QStringLiteral("Return")));
        QVERIFY(respondeCaixa(QStringLiteral("^Aten"), QStringLiteral("^Registro de Itens$")));
        for (const auto& [codigo, quant] : {std::pair{"123", "1"}, std::pair{"130", "2"}}) {
            QVERIFY(digita(QString::fromLatin1(codigo)));
            QVERIFY(tecla(QStringLiteral("Return")));
            QVERIFY(digita(QString::fromLatin1(quant)));
            QVERIFY(tecla(QStringLiteral("Return")));   // to "Confirmar"
            QVERIFY(tecla(QStringLiteral("Return")));   // saves
        }
        QVERIFY(tecla(QStringLiteral("Escape")));
        QVERIFY(respondeCaixa(QStringLiteral("^Confirma"), QStringLiteral("^frmab$")));
        QVERIFY(sumiu(QStringLiteral("^Registro de Itens$")));

        auto c = encerra();
        const int idMesa = c->valor(QStringLiteral("select id from mesas_abertas where numero_mesa = '12' and status = 0")).toInt();
        QVERIFY(idMesa > 0);
        QSqlQuery& q = c->executa(QStringLiteral("select id_produto, quant, cancelado from mesas_itens where id_mesa = :p order by id"),
                                  {{QStringLiteral("p"), idMesa}});
        QStringList itens;
        while (q.next())
            itens << QStringLiteral("%1 x%2 %3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toString().trimmed());
        q.finish();
        QCOMPARE(itens, (QStringList{"123 x1 N", "130 x2 N"}));
    }

    // The board's first open tab (7) is listed; a number that is not registered ("999", a box),
    // then 12 typed over it and Enter: the list shows tab 12 and the item cancelled is its.
    void cancelamentoNaComandaDigitada()
    {
        int sete = 0, doze = 0;
        estacao([&](ConexaoBD& c) {
            const QVector<apoio::Produto> p = apoio::produtos(c);
            sete = apoio::abreMesa(c, QStringLiteral("7"), {{p[0].id, 1, 4.0, QStringLiteral("N"), p[0].descricao}}, 4.0);
            doze = apoio::abreMesa(c, QStringLiteral("12"), {{p[1].id, 1, 12.5, QStringLiteral("N"), p[1].descricao},
                                                                {p[2].id, 1, 3.0, QStringLiteral("N"), p[2].descricao}}, 15.5);
        });
        QVERIFY(iniciaELoga());
        QVERIFY(tecla(QStringLiteral("c")));
        const QString dialogo = QStringLiteral("^Cancelamento de itens da Comanda$");
        QVERIFY(temOTeclado(dialogo));
        QVERIFY(digita(QStringLiteral("999")));
        QVERIFY(tecla(QStringLiteral("Return")));
        QVERIFY(respondeCaixa(QStringLiteral("^Aten"), dialogo));
        QVERIFY(digita(QStringLiteral("12")));   // over the selected "999"
        QVERIFY(tecla(QStringLiteral("Return")));   // to the list, on its first item
        QVERIFY(tecla(QStringLiteral("Return")));   // cancel it
        QVERIFY(respondeCaixa(QStringLiteral("^Confirma"), dialogo));   // "Sim" is the default
        QVERIFY(tecla(QStringLiteral("Escape")));
        QVERIFY(sumiu(dialogo));
        QVERIFY(temOTeclado(QStringLiteral("^frmab$")));

        auto c = encerra();
        auto cancelados = [&](int idMesa) {
            QStringList r;
            QSqlQuery& q = c->executa(QStringLiteral("select cancelado from mesas_itens where id_mesa = :p order by id"),
                                      {{QStringLiteral("p"), idMesa}});
            while (q.next())
                r << q.value(0).toString().trimmed();
            q.finish();
            return r;
        };
        QCOMPARE(cancelados(doze), (QStringList{"S", "N"}));
        QCOMPARE(apoio::campoMesa(*c, doze, QStringLiteral("valor")).toDouble(), 3.0);
        QCOMPARE(cancelados(sete), QStringList{"N"});
        QCOMPARE(apoio::campoMesa(*c, sete, QStringLiteral("valor")).toDouble(), 4.0);
    }
};

QTEST_GUILESS_MAIN(TestTerminalX11)
#include "test_terminal_x11.moc"
