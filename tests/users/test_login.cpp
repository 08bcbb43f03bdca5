// The login and supervisor dialogs driven with real keys and clicks, offscreen, over a copy of
// the demo database with the default user and two more users.
#include "AberturaConfiguracao.h"
#include "AmbienteUsuarios.h"
#include "Instalacao.h"
#include "TFrmLoginUsuario.h"
#include "TFrmSenhaMaster.h"
#include "TecladoToque.h"
#include "TecladoVirtual.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Every rejected login attempt is expected to show exactly this text, whether the password is
// wrong or the user does not exist. Tests compare whole message lists against copies of it, so any
// change in the dialog's wording breaks them. Desativado is the text expected instead for a user
// whose ativo column is F.
const QString Invalidos = QStringLiteral("Usuário ou senha inválidos. Verifique!!!");
const QString Desativado = QStringLiteral("Usuário Desativado. verifique!!!");

// A keyboard program that records its start and its close request in the program folder.
const char* kTeclado = R"(#!/bin/sh
echo $$ >> iniciados
trap 'echo $$ >> fechados; exit 0' TERM
while :; do sleep 0.05; done
)";
} // namespace

// Each test gets a fresh environment from init(). It drives the dialog only through QTest key and
// mouse events, except for falhaDoBancoNaTentativa. Outcomes are read from sOK, tentativas(),
// visibility and the message boxes collected by m_dialogos.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUsuarios> m_amb;
    // Collects the message boxes the dialogs raise. Tests read their texts, icons and titles from
    // it, through textos(), registros() and ultimo().
    std::unique_ptr<DialogosRoteirizados> m_dialogos;
    // Kept as a member so that cleanup() can destroy the dialog before the virtual keyboard is
    // closed and the environment is torn down.
    std::unique_ptr<TFrmLoginUsuario> m_login;

    // The password is stored in the form EmbaralhaFiscal gives. MARIA's login with abc succeeding
    // therefore shows that the dialog applies the same form to what is typed. The funcionario
    // value is what a successful login copies into sIDFuncionario; loginCerto expects 2 for MARIA.
    void insereUsuario(int id, const QString& nome, const QString& senha, const QString& ativo, int funcionario)
    {
        m_amb->executa(QStringLiteral("insert into usuarios (id, usuario, senha, ativo, tipo_usuario, id_funcionario) "
                                      "values (:id, :nome, :senha, :ativo, 1, :func)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome},
                        {QStringLiteral("senha"), Instalacao::Le().EmbaralhaFiscal(senha)},
                        {QStringLiteral("ativo"), ativo}, {QStringLiteral("func"), funcionario}});
    }

    // Replaces any previous dialog, shows it, then waits for activation and for focus on
    // EdtUsuario. qFail only marks the test as failed from inside this helper, so the caller keeps
    // running with the returned dialog.
    TFrmLoginUsuario& abreLogin()
    {
        m_login = std::make_unique<TFrmLoginUsuario>();
        m_login->show();
        // The window takes the keyboard itself, on the user name.
        if (!QTest::qWaitForWindowActive(m_login.get()))
            QTest::qFail("a janela de login não recebeu o teclado", __FILE__, __LINE__);
        else if (!QTest::qWaitFor([this] { return QApplication::focusWidget() == m_login->EdtUsuario; }))
            QTest::qFail("o foco não está no usuário", __FILE__, __LINE__);
        return *m_login;
    }

    // Types as a user would: a click in the name, the name, Enter, the password, then `fim`
    // (Enter in the password, a click on OK, or Tab).
    void digita(const QString& usuario, const QString& senha, const QString& fim = QStringLiteral("enter"))
    {
        // Clicking the name field, selecting all and pressing Backspace clears what a previous
        // attempt left. This lets digita be called repeatedly on the same open dialog.
        TFrmLoginUsuario& l = *m_login;
        QTest::mouseClick(l.EdtUsuario, Qt::LeftButton);
        l.EdtUsuario->selectAll();
        QTest::keyClick(l.EdtUsuario, Qt::Key_Backspace);
        QTest::keyClicks(l.EdtUsuario, usuario);
        QTest::keyClick(l.EdtUsuario, Qt::Key_Return);
        // Enter in the name field must move focus to the password. If it does not, QCOMPARE
        // returns from digita only, and the test continues.
        QCOMPARE(QApplication::focusWidget(), l.EdtSenha);
        l.EdtSenha->selectAll();
        QTest::keyClick(l.EdtSenha, Qt::Key_Backspace);
        QTest::keyClicks(l.EdtSenha, senha);
        // Any fim other than enter or clique falls through to Tab. For example, tab in the data
        // rows leaves the password with Tab, and that still counts as one attempt.
        if (fim == QLatin1String("enter"))
            QTest::keyClick(l.EdtSenha, Qt::Key_Return);
        else if (fim == QLatin1String("clique"))
            QTest::mouseClick(l.btnEntrar, Qt::LeftButton);
        else
            QTest::keyClick(l.EdtSenha, Qt::Key_Tab);
    }

    // Writes the script as tecladovirtual in the environment folder, executable by its owner.
    // Opening the keyboard from the dialog then runs it, and it appends its process id to
    // iniciados.
    void criaTeclado()
    {
        m_amb->gravaArquivo(QStringLiteral("tecladovirtual"), kTeclado);
        QFile(m_amb->pasta.filePath(QStringLiteral("tecladovirtual")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // One line per process id the script appended. A file that does not exist yet counts as 0, so
    // QTRY_COMPARE can poll before the script has written anything.
    int linhas(const QString& arquivo) const
    {
        QFile f(m_amb->pasta.filePath(arquivo));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

    QStringList mensagens() const { return m_dialogos->textos(); }

private slots:
    // Gives every test a new database: ADMIN as a first start creates it, MARIA active with
    // employee 2, and PEDRO inactive with employee 3. IDEmpresaAtual is reset to 0 so that a login
    // which sets it can be told apart.
    void init()
    {
        m_amb = std::make_unique<AmbienteUsuarios>();
        m_amb->criaModulos();
        QVERIFY(m_amb->cliente->Adciona_UsuarioPadrao());   // ADMIN, as a first start does
        insereUsuario(10, QStringLiteral("MARIA"), QStringLiteral("abc"), QStringLiteral("T"), 2);
        insereUsuario(11, QStringLiteral("PEDRO"), QStringLiteral("x9"), QStringLiteral("F"), 3);
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        IDEmpresaAtual = 0;
    }
    // Order matters. The dialog goes first, then the keyboard it may have started, then the
    // configuration hook and the box recorder. The environment goes last, after everything built
    // over it.
    void cleanup()
    {
        m_login.reset();
        FechaTecladoVirtual();
        DefineAberturaConfiguracao(nullptr);
        m_dialogos.reset();
        m_amb.reset();
    }

    // Checks the window title and labels, including the company name from the demo database, and
    // the password echo. Lowercase typing in the name is expected to come out uppercase: maRia
    // becomes MARIA. sOK stays false while the dialog is open.
    void aparencia()
    {
        TFrmLoginUsuario& l = abreLogin();
        QCOMPARE(l.windowTitle(), QStringLiteral("Login de Sistema - Emissor de NFCe"));
        QStringList rotulos;
        for (QLabel* r : l.findChildren<QLabel*>())
            rotulos << r->text();
        for (const char* t : {"Login de Usuário", "Usuário", "Senha", "Restaurante São João Ltda"})
            QVERIFY2(rotulos.contains(QString::fromUtf8(t)), t);
        QCOMPARE(l.btnEntrar->text(), QStringLiteral("&OK"));
        QCOMPARE(l.btnSair->text(), QStringLiteral("&Sair"));
        QCOMPARE(l.EdtSenha->echoMode(), QLineEdit::Password);
        // Asks the password field's own style which character it masks with. The dialog is
        // expected to have set it to #.
        QCOMPARE(l.EdtSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, l.EdtSenha), int('#'));
        QCOMPARE(QApplication::focusWidget(), l.EdtUsuario);
        QTest::keyClicks(l.EdtUsuario, QStringLiteral("maRia"));
        QCOMPARE(l.EdtUsuario->text(), QStringLiteral("MARIA"));
        QCOMPARE(l.sOK, false);
    }

    void loginCerto_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("funcionario");
        // ADMIN's password comes from Instalacao's default rather than being written here. ADMIN
        // has no employee, so 0 is expected.
        QTest::newRow("usuário padrão, Enter") << "admin" << Instalacao().senhaUsuarioPadrao << "enter" << 0;
        QTest::newRow("Enter na senha") << "maria" << "abc" << "enter" << 2;
        QTest::newRow("clique em OK") << "maria" << "abc" << "clique" << 2;
        QTest::newRow("Tab sai da senha") << "maria" << "abc" << "tab" << 2;
    }
    void loginCerto()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, fim);
        QFETCH(int, funcionario);
        TFrmLoginUsuario& l = abreLogin();
        // Setting -1 first makes the later comparison prove that the login wrote the value,
        // including ADMIN's 0.
        m_amb->norvel->sIDFuncionario = -1;
        digita(usuario, senha, fim);
        QVERIFY(l.sOK);
        QVERIFY(!l.isVisible());
        QCOMPARE(l.result(), int(QDialog::Accepted));
        QCOMPARE(l.tentativas(), 1);   // one action, one attempt
        QCOMPARE(m_amb->norvel->sIDFuncionario, funcionario);
        // init() left 0, and the demo database's company has id 1, so 1 shows that the login chose
        // a company.
        QCOMPARE(IDEmpresaAtual, 1);
        // The user table must be left positioned on the row that logged in, stored in uppercase.
        QCOMPARE(m_amb->cliente->CdsUsuarios->texto(QStringLiteral("USUARIO")), usuario.toUpper());
        QVERIFY(mensagens().isEmpty());
    }

    // With a second company row, id 7, the label shows it and the login selects it rather than
    // company 1.
    void duasEmpresasValeAUltima()
    {
        m_amb->executa(QStringLiteral("insert into empresa (id, razao_social, crt, cod_assin) values (7, 'Filial Norte', 0, 0)"));
        TFrmLoginUsuario& l = abreLogin();
        QCOMPARE(l.LblEmpresa->text(), QStringLiteral("Filial Norte"));
        digita(QStringLiteral("maria"), QStringLiteral("abc"));
        QVERIFY(l.sOK);
        QCOMPARE(IDEmpresaAtual, 7);
    }

    // Failures may be a wrong password, an unknown user or a wrong user's password; each one
    // counts. The third failure closes the dialog as Rejected without logging in. After each
    // earlier failure, focus returns to the user name.
    void tresTentativasErradas()
    {
        TFrmLoginUsuario& l = abreLogin();
        // Each way of confirming counts once.
        digita(QStringLiteral("maria"), QStringLiteral("abd"), QStringLiteral("clique"));
        QVERIFY(l.isVisible());
        QCOMPARE(l.tentativas(), 1);
        QCOMPARE(QApplication::focusWidget(), l.EdtUsuario);
        digita(QStringLiteral("joana"), QStringLiteral("abc"), QStringLiteral("tab"));   // no such user
        QVERIFY(l.isVisible());
        QCOMPARE(l.tentativas(), 2);
        // QStringList(2, Invalidos) is two copies of the same text: one box per failed attempt,
        // with no other box in between.
        QCOMPARE(mensagens(), QStringList(2, Invalidos));
        digita(QStringLiteral("admin"), QStringLiteral("abc"));
        QVERIFY(!l.isVisible());
        QCOMPARE(l.result(), int(QDialog::Rejected));
        QCOMPARE(l.sOK, false);
        QCOMPARE(mensagens(), QStringList(3, Invalidos));
        for (const auto& r : m_dialogos->registros()) {
            QCOMPARE(r.icone, IconeDialogo::Aviso);
            QCOMPARE(r.titulo, QStringLiteral("Atenção"));
        }
    }

    // Refused on every attempt, never closing the dialog itself; yet they count.
    void usuarioDesativado()
    {
        // PEDRO's attempts are counted, 1 to 4, yet the dialog stays open past three. Four
        // Desativado boxes are recorded.
        TFrmLoginUsuario& l = abreLogin();
        for (int i = 1; i <= 4; ++i) {
            digita(QStringLiteral("pedro"), QStringLiteral("x9"));
            QVERIFY(l.isVisible());
            QCOMPARE(l.tentativas(), i);
            QCOMPARE(QApplication::focusWidget(), l.EdtUsuario);
        }
        QCOMPARE(mensagens(), QStringList(4, Desativado));
        QCOMPARE(m_dialogos->ultimo()->icone, IconeDialogo::Aviso);
        // With the count already past three, this wrong password closes the dialog at once. It
        // shows Invalidos, not Desativado.
        digita(QStringLiteral("maria"), QStringLiteral("errada"));
        QVERIFY(!l.isVisible());
        QCOMPARE(l.sOK, false);
        QCOMPARE(mensagens().last(), Invalidos);
    }

    // A tentativas value of 0 means the attempt is not counted and no box appears. This is what
    // blank or all-space input is expected to give. Spaces around a real password are not trimmed:
    // " abc" is a counted failure.
    void espacosNaSenha_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("tentativas");   // 0: ignored
        QTest::addColumn<bool>("entrou");
        QTest::newRow("exata") << "maria" << "abc" << 1 << true;
        QTest::newRow("espaço antes") << "maria" << " abc" << 1 << false;
        QTest::newRow("espaço depois") << "maria" << "abc " << 1 << false;
        QTest::newRow("só espaços") << "maria" << "   " << 0 << false;
        QTest::newRow("vazia") << "maria" << "" << 0 << false;
        QTest::newRow("usuário em branco") << "  " << "abc" << 0 << false;
    }
    void espacosNaSenha()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(int, tentativas);
        QFETCH(bool, entrou);
        TFrmLoginUsuario& l = abreLogin();
        digita(usuario, senha);
        QCOMPARE(l.tentativas(), tentativas);
        QCOMPARE(l.sOK, entrou);
        QCOMPARE(l.isVisible(), !entrou);
        // A box is expected only when an attempt was counted and failed. For exata, 1 and true
        // give an empty list.
        QCOMPARE(mensagens(), (tentativas && !entrou) ? QStringList{Invalidos} : QStringList());
    }

    // However the dialog is left, the keyboard opened from it is asked to close.
    void saidaFechaOTeclado_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("sOK");
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("login certo") << "certo" << true;
        QTest::newRow("terceira falha") << "falhas" << false;
    }
    // The script must exist before the dialog opens, because the keyboard is started from the
    // dialog.
    void saidaFechaOTeclado()
    {
        QFETCH(QString, como);
        QFETCH(bool, sOK);
        criaTeclado();
        TFrmLoginUsuario& l = abreLogin();
        // The password is clicked first and the keyboard button next. Afterwards, focus is
        // expected on the user name, not the password.
        QTest::mouseClick(l.EdtSenha, Qt::LeftButton);
        QTest::mouseClick(l.BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(linhas(QStringLiteral("iniciados")), 1);
        QCOMPARE(QApplication::focusWidget(), l.EdtUsuario);
        QVERIFY(l.isVisible());

        if (como == QLatin1String("escape")) {
            QTest::keyClick(l.EdtUsuario, Qt::Key_Escape);
        } else if (como == QLatin1String("certo")) {
            digita(QStringLiteral("maria"), QStringLiteral("abc"));
        } else {
            // Three wrong attempts close the dialog, as in tresTentativasErradas.
            for (int i = 0; i < 3; ++i)
                digita(QStringLiteral("maria"), QStringLiteral("?"));
        }
        QVERIFY(!l.isVisible());
        QCOMPARE(l.sOK, sOK);
        // The script writes to fechados only in its TERM trap. One line there means it received
        // exactly one termination signal after the dialog closed.
        QTRY_COMPARE(linhas(QStringLiteral("fechados")), 1);
        if (como == QLatin1String("escape"))
            QVERIFY(mensagens().isEmpty());
    }

    // A real box after a failed attempt: the window gets the keyboard back on the user name,
    // and the next attempt takes one Enter, typed where the keyboard is.
    void caixaDeVerdadeEntreTentativas()
    {
        TFrmLoginUsuario& l = abreLogin();
        // abreLogin's qFail does not stop this function, so it is checked here before the lambdas
        // rely on focus.
        QVERIFY(!QTest::currentTestFailed());
        m_dialogos->mostraCaixas(true);
        // Returns null after marking the failure. The following QCOMPARE against a field then also
        // fails and returns from the lambda.
        auto onde = [] {
            QWidget* f = QApplication::focusWidget();
            if (!f)
                QTest::qFail("nenhum controle com o foco", __FILE__, __LINE__);
            return f;
        };
        // Ctrl+A selects the field's text, so the typed text replaces what the previous attempt
        // left. A failing QCOMPARE returns from the lambda only.
        auto tenta = [&](const QString& usuario, const QString& senha) {
            QWidget* f = onde();
            QCOMPARE(f, l.EdtUsuario);
            QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f, usuario);
            QTest::keyClick(f, Qt::Key_Return);
            f = onde();
            QCOMPARE(f, l.EdtSenha);
            QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f, senha);
            QTest::keyClick(f, Qt::Key_Return);
        };
        tenta(QStringLiteral("maria"), QStringLiteral("abd"));
        QCOMPARE(mensagens(), QStringList{Invalidos});
        QCOMPARE(l.tentativas(), 1);
        QVERIFY(l.isVisible());
        // The box takes activation away. This waits until the login window is active again before
        // the next attempt types into it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&l));
        tenta(QStringLiteral("maria"), QStringLiteral("abc"));
        QVERIFY(l.sOK);
        QVERIFY(!l.isVisible());
        QCOMPARE(l.tentativas(), 2);
        QCOMPARE(mensagens(), QStringList{Invalidos});
    }

    // Sair closes the dialog without logging in, even with a name typed, and it counts no attempt.
    void sairNaoEntra()
    {
        TFrmLoginUsuario& l = abreLogin();
        QTest::keyClicks(l.EdtUsuario, QStringLiteral("maria"));
        QTest::mouseClick(l.btnSair, Qt::LeftButton);
        QVERIFY(!l.isVisible());
        QCOMPARE(l.sOK, false);
        QCOMPARE(l.tentativas(), 0);
        QVERIFY(mensagens().isEmpty());
    }

    // A database failure during the lookup escapes the attempt; the dialog stays.
    void falhaDoBancoNaTentativa()
    {
        // The fields are filled directly and btnEntrarClick is called directly, so the ErroBanco
        // exception reaches this frame rather than the event loop. The connection is dropped only
        // after the fields are set.
        TFrmLoginUsuario& l = abreLogin();
        l.EdtUsuario->setText(QStringLiteral("MARIA"));
        l.EdtSenha->setText(QStringLiteral("abc"));
        BancoTeste::perdeBanco(m_amb->conexao->ConexaoDBX);
        QVERIFY_THROWS_EXCEPTION(ErroBanco, l.btnEntrarClick());
        QVERIFY(l.isVisible());
        QCOMPARE(l.sOK, false);
        QVERIFY(mensagens().isEmpty());
    }

    // The master password is accepted without regard to case. A wrong one gives two warnings, in
    // this order, when followed by Escape. None of them may repeat the password.
    void configuracaoAtrasDaSenhaMaster_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<int>("aberturas");
        QTest::addColumn<QStringList>("avisos");
        const QString master = Instalacao().senhaMaster;
        QTest::newRow("certa") << master << 1 << QStringList();
        QTest::newRow("certa em maiúsculas") << master.toUpper() << 1 << QStringList();
        QTest::newRow("errada") << "suporte" << 0
                                << QStringList{QStringLiteral("Senha inválida. Tente novamente!"), QStringLiteral("Senha inválida.")};
    }
    void configuracaoAtrasDaSenhaMaster()
    {
        QFETCH(QString, digitada);
        QFETCH(int, aberturas);
        QFETCH(QStringList, avisos);
        int chamadas = 0;
        QWidget* dono = nullptr;
        // Replaces what the configuration opening does with a counter that records the widget
        // passed in. cleanup() clears it with nullptr.
        DefineAberturaConfiguracao([&](QWidget* w) {
            ++chamadas;
            dono = w;
        });
        TFrmLoginUsuario& l = abreLogin();
        QString titulo, selecionado;
        bool ficouAberta = false;
        // The click on btnConfig opens the supervisor dialog modally. This zero timer then runs
        // inside that dialog's event loop, which is why the dialog is found as the active modal
        // widget.
        QTimer::singleShot(0, this, [&] {
            auto* senha = qobject_cast<TFrmSenhaMaster*>(QApplication::activeModalWidget());
            if (!senha)
                return;
            titulo = senha->windowTitle();
            QTest::keyClicks(senha->EdtSenha, digitada);
            QTest::keyClick(senha->EdtSenha, Qt::Key_Return);
            // A correct password closes the dialog on Enter. A wrong one leaves it open with the
            // text selected, and Escape then leaves it.
            ficouAberta = senha->isVisible();
            if (ficouAberta) {
                selecionado = senha->EdtSenha->selectedText();
                QTest::keyClick(senha->EdtSenha, Qt::Key_Escape);
            }
            if (senha->isVisible())
                senha->reject();   // never leave the test waiting on the dialog
        });
        QTest::mouseClick(l.btnConfig, Qt::LeftButton);
        QCOMPARE(titulo, QStringLiteral("Senha Supervisor"));
        QCOMPARE(ficouAberta, aberturas == 0);
        if (ficouAberta)
            QCOMPARE(selecionado, digitada);   // a wrong password is left selected, ready to be typed over
        QCOMPARE(chamadas, aberturas);
        if (aberturas)
            QCOMPARE(dono, static_cast<QWidget*>(&l));
        QCOMPARE(mensagens(), avisos);
        for (const QString& m : mensagens())
            QVERIFY(!m.contains(Instalacao().senhaMaster, Qt::CaseInsensitive));
        QVERIFY(l.isVisible());   // back to the login
        QCOMPARE(l.sOK, false);
    }

    // Layouts 3 and 5 give the large dialog with a touch keyboard. No file, layout 0 and layout 4
    // give the small one: for example, a 287x54 panel inside a 295x64 window.
    void tamanhoDaSenhaMasterPeloLayout_data()
    {
        QTest::addColumn<QByteArray>("configCx");   // empty: no file
        QTest::addColumn<QSize>("painel");
        QTest::addColumn<QSize>("cliente");
        QTest::addColumn<bool>("teclado");
        const QSize pequeno(287, 54), clientePequeno(295, 64), grande(568, 245), clienteGrande(578, 251);
        QTest::newRow("sem arquivo") << QByteArray() << pequeno << clientePequeno << false;
        QTest::newRow("LAYOUT 0") << QByteArray("[INTERFACE]\r\nLAYOUT=0\r\n") << pequeno << clientePequeno << false;
        QTest::newRow("LAYOUT 3") << QByteArray("[INTERFACE]\r\nLAYOUT=3\r\n") << grande << clienteGrande << true;
        QTest::newRow("LAYOUT 4") << QByteArray("[INTERFACE]\r\nLAYOUT=4\r\n") << pequeno << clientePequeno << false;
        QTest::newRow("LAYOUT 5") << QByteArray("[INTERFACE]\r\nLAYOUT=5\r\n") << grande << clienteGrande << true;
    }
    void tamanhoDaSenhaMasterPeloLayout()
    {
        QFETCH(QByteArray, configCx);
        QFETCH(QSize, painel);
        QFETCH(QSize, cliente);
        QFETCH(bool, teclado);
        // An empty value writes no file, so the dialog is expected to take the small layout.
        if (!configCx.isEmpty())
            m_amb->gravaArquivo(QStringLiteral("ConfigCx.ini"), configCx);
        TFrmSenhaMaster d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Senha Supervisor"));
        QCOMPARE(d.PnSenha->size(), painel);
        QCOMPARE(d.size(), cliente);
        QCOMPARE(d.TouchKeyboard1->isVisible(), teclado);
        // bottom() is y plus height minus 1, so this requires the panel to end inside the window's
        // height.
        QVERIFY(d.PnSenha->geometry().bottom() < cliente.height());
        QCOMPARE(d.sOK, false);
    }

    // On a touch station the password can be typed on the dialog's own keyboard.
    void tecladoDaSenhaMasterDigita()
    {
        // Layout 3 shows the dialog's keyboard. The master password is set to caju#7 and saved
        // with Grava before PedeSenhaMaster reads it.
        m_amb->gravaArquivo(QStringLiteral("ConfigCx.ini"), "[INTERFACE]\r\nLAYOUT=3\r\n");
        Instalacao inst;
        inst.senhaMaster = QStringLiteral("caju#7");
        inst.Grava();
        QString digitado;
        QWidget* foco = nullptr;
        QTimer::singleShot(0, this, [&] {
            auto* senha = qobject_cast<TFrmSenhaMaster*>(QApplication::activeModalWidget());
            if (!senha)
                return;
            auto toca = [&](const QString& tecla) {
                // Keys are found by the object name Tecla_ plus their label. A missing key is
                // skipped silently, and the later comparison of digitado then fails.
                if (auto* b = senha->TouchKeyboard1->findChild<QToolButton*>(QStringLiteral("Tecla_") + tecla))
                    QTest::mouseClick(b, Qt::LeftButton);
            };
            // ⌫ removes the X. The keyboard types in uppercase, so CAJU#7 is expected and still
            // matches caju#7 without regard to case.
            for (const char* t : {"C", "A", "X", "⌫", "J", "U", "#", "7"})
                toca(QString::fromUtf8(t));
            digitado = senha->EdtSenha->text();
            foco = senha->focusWidget();
            toca(QStringLiteral("Enter"));
            if (senha->isVisible())
                senha->reject();   // never leave the test waiting on the dialog
        });
        // Returns true only when the password typed on the keys is accepted by the keyboard's
        // Enter.
        QVERIFY(PedeSenhaMaster(nullptr));
        QCOMPARE(digitado, QStringLiteral("CAJU#7"));
        QVERIFY(foco && foco->objectName() == QLatin1String("EdtSenha"));   // the keys never take it
        QVERIFY(mensagens().isEmpty());
    }
};

// Creates the QApplication and runs every private slot with init() and cleanup() around each one.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
