// The user register and the client and product modules, against a copy of the demo database.
#include "AmbienteUsuarios.h"
#include "Instalacao.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Expected start of the message a module shows or logs when it cannot be created;
// falhaNaCriacaoDosModulos checks the dialog text and the log against it.
const QString FalhaCriacao =
    QStringLiteral("Houve uma falha ao inicializar modulo de comunicação com banco de dados. Informar ao suporte: ");

// The installation's scrambler, written out here so the stored form is checked independently.
QString Embaralhado(const QString& texto, int chave)
{
    // Only the low byte of each character is XORed with the key, so characters up to U+00FF (such
    // as ç and í) come back by XORing again, while any higher byte is dropped. Example: 'A' (0x41)
    // with key 0x3C gives 0x7D.
    QString r;
    for (QChar c : texto)
        r += QChar(char16_t((c.unicode() & 0xFF) ^ chave));
    return r;
}

// Joins every *.log file under the area's folder, read as Latin-1; files that fail to open are
// skipped, and a missing folder or one without logs gives an empty string.
QString LogDatado(const QString& area)
{
    const QDir pasta(QDir(PastaLogDatado()).filePath(area));
    QString tudo;
    for (const QString& nome : pasta.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            tudo += QString::fromLatin1(f.readAll());
    }
    return tudo;
}
} // namespace

class TestUsuarios : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUsuarios> m_amb;

private slots:
    // Each test row gets a fresh environment, and cleanup destroys it before the next row starts.
    void init() { m_amb = std::make_unique<AmbienteUsuarios>(); }
    void cleanup() { m_amb.reset(); }

    void usuarioPadraoNoCadastroVazio_data()
    {
        // The -1 row writes no installation file, so the default key and default password apply.
        QTest::addColumn<int>("chave");     // -1: no installation file
        QTest::addColumn<QString>("senha");
        const Instalacao padrao;
        QTest::newRow("instalação padrão") << -1 << padrao.senhaUsuarioPadrao;
        // A non-ASCII password checks that Latin-1 characters survive the scrambling and its
        // reversal.
        QTest::newRow("chave e senha da instalação") << 0x3C << QStringLiteral("Açaí 9#");
    }
    void usuarioPadraoNoCadastroVazio()
    {
        QFETCH(int, chave);
        QFETCH(QString, senha);
        // The installation file has to exist before criaModulos, because the modules are created
        // only after it is written.
        if (chave >= 0) {
            Instalacao inst;
            inst.chaveFiscal = quint8(chave);
            inst.senhaUsuarioPadrao = senha;
            inst.Grava();
        } else {
            chave = Instalacao().chaveFiscal;
        }
        m_amb->criaModulos();
        TDmCliente& cliente = *m_amb->cliente;
        // The register starts empty, so loading it reports false.
        QVERIFY(!cliente.Dados_Usuarios());
        QVERIFY(cliente.Adciona_UsuarioPadrao());

        // What another program of the installation reads.
        auto outra = BancoTeste::conecta(m_amb->banco);
        // A second connection checks that the row is visible outside the module's own connection.
        QSqlQuery& q = outra->executa(QStringLiteral(
            "select id, usuario, senha, ativo, tipo_usuario, id_funcionario from usuarios"));
        QVERIFY(q.next());
        const int id = q.value(0).toInt();
        QCOMPARE(q.value(1).toString(), QStringLiteral("ADMIN"));
        const QString gravada = q.value(2).toString();
        QCOMPARE(q.value(3).toString().trimmed(), QStringLiteral("T"));   // CHAR(1), padded by the driver
        QCOMPARE(q.value(4).toInt(), 0);
        QCOMPARE(q.value(5).toInt(), 0);
        QVERIFY(!q.next());
        q.finish();
        // Compared with this file's own scrambling, so the test does not rely on the
        // installation's code for the expected value.
        QCOMPARE(gravada, Embaralhado(senha, chave));
        QVERIFY(gravada != senha);
        // Scrambling the stored text again with the key read back from the installation must give
        // the password.
        QCOMPARE(Instalacao::Le().EmbaralhaFiscal(gravada), senha);
        // The identifier came from the users' generator.
        QCOMPARE(outra->valor(QStringLiteral("select gen_id(USUARIOS_ID, 0) from rdb$database")).toInt(), id);

        QVERIFY(cliente.Dados_Usuarios());
        QCOMPARE(cliente.CdsUsuarios->quantidade(), 1);
    }

    void usuarioPadraoQueNaoGravaDevolveFalso_data()
    {
        // true adds a check constraint that rejects the ADMIN row; false drops the connection
        // after the modules exist.
        QTest::addColumn<bool>("bancoRecusa");   // otherwise the connection is gone
        QTest::newRow("banco recusa a linha") << true;
        QTest::newRow("conexão fechada") << false;
    }
    void usuarioPadraoQueNaoGravaDevolveFalso()
    {
        QFETCH(bool, bancoRecusa);
        if (bancoRecusa)
            BancoTeste::conecta(m_amb->banco)->executaDireto(
                QStringLiteral("alter table usuarios add constraint ck_sem_admin check (usuario <> 'ADMIN')"));
        m_amb->criaModulos();
        DialogosRoteirizados dialogos;
        TDmCliente& cliente = *m_amb->cliente;
        // The module is created and its empty listing loaded while the database is still
        // reachable; the closed-connection row loses it only afterwards.
        QVERIFY(!cliente.Dados_Usuarios());
        if (!bancoRecusa)
            BancoTeste::perdeBanco(m_amb->conexao->ConexaoDBX);

        // A failed insert must return false silently, cancel the pending row, leave the dataset
        // out of insert mode and store nothing.
        QCOMPARE(cliente.Adciona_UsuarioPadrao(), false);
        QVERIFY(dialogos.registros().empty());   // not reported
        QCOMPARE(cliente.CdsUsuarios->alteracoesPendentes(), 0);
        QVERIFY(cliente.CdsUsuarios->estado() != ConjuntoDados::Estado::Insercao);
        QCOMPARE(m_amb->valor(QStringLiteral("select count(*) from usuarios")).toInt(), 0);
    }

    void usuarioProcuradoEmMaiusculas_data()
    {
        QTest::addColumn<QString>("procurado");
        QTest::addColumn<QString>("gravado");   // empty: not found
        // The name searched is always upper case, so a match has to ignore the case of the stored
        // name.
        QTest::newRow("gravado em minúsculas") << "MARIA" << "maria";
        QTest::newRow("gravado misto") << "JOSÉ" << "José";
        QTest::newRow("inexistente") << "ANA" << "";
    }
    void usuarioProcuradoEmMaiusculas()
    {
        QFETCH(QString, procurado);
        QFETCH(QString, gravado);
        m_amb->executa(QStringLiteral("insert into usuarios (id, usuario, senha, ativo, tipo_usuario, id_funcionario) "
                                      "values (1, 'maria', 'x', 'T', 1, 2)"));
        m_amb->executa(QStringLiteral("insert into usuarios (id, usuario, senha, ativo, tipo_usuario, id_funcionario) "
                                      "values (2, 'José', 'y', 'T', 1, 3)"));
        m_amb->criaModulos();
        TDmCliente& cliente = *m_amb->cliente;
        // Returns true only when a row was found, and then exactly that one row is loaded.
        QCOMPARE(cliente.Dados_Usuarios(procurado), !gravado.isEmpty());
        if (!gravado.isEmpty()) {
            QCOMPARE(cliente.CdsUsuarios->quantidade(), 1);
            QCOMPARE(cliente.CdsUsuarios->texto(QStringLiteral("USUARIO")), gravado);
        }
        // The listing of every user forgets the name.
        QVERIFY(cliente.Dados_Usuarios());
        // A call without a name lists both rows, so the previous search name is not kept.
        QCOMPARE(cliente.CdsUsuarios->quantidade(), 2);
    }

    // The working tables exist, empty, with their field types, as soon as the modules do.
    void tabelasDeTrabalhoCriadasVazias()
    {
        m_amb->criaModulos();
        ConjuntoDados& aux = *m_amb->cliente->CdsClienteAux;
        ConjuntoDados& lista = *m_amb->produto->CdsListaEstoque;
        QVERIFY(aux.ativo());
        QVERIFY(aux.vazio());
        for (const char* c : {"ID", "DESCRICAO", "CNPJCPF"})
            QVERIFY2(aux.campo(QLatin1String(c)).ehTexto(), c);
        QVERIFY(lista.ativo());
        QVERIFY(lista.vazio());
        QCOMPARE(lista.quantidadeCampos(), 3);
        QCOMPARE(lista.campo(QStringLiteral("IDPRODUTO")).tipo, TipoCampo::Inteiro32);
        QCOMPARE(lista.campo(QStringLiteral("DESCRICAO")).tamanho, 50);
        QCOMPARE(lista.campo(QStringLiteral("UNIDADE")).tamanho, 3);

        // Rows live in memory only: the database is not touched.
        const qint64 antes = m_amb->conexao->ConexaoDBX.comandosExecutados();
        // The 60-character description and the four-character unit are cut to the field sizes of
        // 50 and 3 when stored.
        lista.insere();
        lista.defineValor(QStringLiteral("IDPRODUTO"), 109);
        lista.defineValor(QStringLiteral("DESCRICAO"), QString(60, u'X'));
        lista.defineValor(QStringLiteral("UNIDADE"), QStringLiteral("UNID"));
        lista.grava();
        QCOMPARE(lista.quantidade(), 1);
        QCOMPARE(lista.texto(QStringLiteral("DESCRICAO")).size(), 50);
        QCOMPARE(lista.texto(QStringLiteral("UNIDADE")), QStringLiteral("UNI"));
        // An unchanged command count shows that insere and grava ran no SQL.
        QCOMPARE(m_amb->conexao->ConexaoDBX.comandosExecutados(), antes);
    }

    void formatosDeExibicao_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("formato");
        // DECIMAIS=3 in the station file gives three decimals to money fields, while margin and
        // effective rate keep two.
        const QString moeda = QStringLiteral("###,###,###,###0.000");   // DECIMAIS=3 in the station file
        QTest::newRow("nascimento") << "cliente" << "" << "DATA_NASC" << "dd/mm/yyyy";
        QTest::newRow("demissão") << "cliente" << "" << "DATA_DEMISSAO" << "dd/mm/yyyy";
        QTest::newRow("salário") << "cliente" << "" << "SALARIO" << moeda;
        QTest::newRow("preço de venda") << "produtos" << "select * from produtos" << "PRECO_VENDA" << moeda;
        QTest::newRow("base ST") << "produtos" << "select * from produtos" << "BASE_ST" << moeda;
        QTest::newRow("margem") << "produtos" << "select * from produtos" << "MARGEM_LUCRO" << "##,##0.00";
        QTest::newRow("alíquota efetiva") << "classificacao" << "" << "ALIQUOTA_EFETIVA" << "##,##0.00";
    }
    void formatosDeExibicao()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, sql);
        QFETCH(QString, campo);
        QFETCH(QString, formato);
        // The station file is written before criaModulos so that the formats it sets are in place
        // when the fields are set up.
        m_amb->gravaArquivo(QStringLiteral("ArqVerifica.ini"), "[GERAL]\r\nDECIMAIS=3\r\n");
        m_amb->criaModulos();
        ConjuntoDados* d = nullptr;
        if (modulo == QLatin1String("cliente")) {
            // The employee dataset is opened through Dados_Funcionario, which must find employee
            // 1.
            QVERIFY(m_amb->cliente->Dados_Funcionario(1));
            d = m_amb->cliente->CdsFuncionarios;
        } else if (modulo == QLatin1String("produtos")) {
            d = m_amb->produto->CdsProdutos;
        } else {
            d = m_amb->produto->CdsProdutoClassificacao;
        }
        // Products get an explicit query; the dataset is opened only when it is not active yet.
        if (!sql.isEmpty())
            d->defineSql(sql);
        if (!d->ativo())
            d->abre();
        QCOMPARE(d->campo(campo).formatoExibicao, formato);
    }

    void falhaNaCriacaoDosModulos_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<bool>("exibe");
        QTest::newRow("cliente, antes de exibir falhas") << "cliente" << false;
        QTest::newRow("cliente, exibindo falhas") << "cliente" << true;
        QTest::newRow("produto, antes de exibir falhas") << "produto" << false;
        QTest::newRow("produto, exibindo falhas") << "produto" << true;
    }
    void falhaNaCriacaoDosModulos()
    {
        QFETCH(QString, modulo);
        QFETCH(bool, exibe);
        // The connection is lost before the module is constructed, so its creation fails.
        BancoTeste::perdeBanco(m_amb->conexao->ConexaoDBX);
        // ExibeMensagens chooses between a warning dialog and a line in the dated log.
        ExibeMensagens = exibe;
        DialogosRoteirizados dialogos;
        // The constructor must not throw: the failure is reported and the module is still
        // assigned.
        if (modulo == QLatin1String("cliente"))
            m_amb->cliente = std::make_unique<TDmCliente>();
        else
            m_amb->produto = std::make_unique<TDmProduto>();
        // The module exists all the same.
        QVERIFY(modulo == QLatin1String("cliente") ? DmCliente != nullptr : DmProduto != nullptr);

        const QString log = LogDatado(QStringLiteral("DataModulo"));
        if (exibe) {
            QCOMPARE(dialogos.registros().size(), size_t(1));
            QCOMPARE(dialogos.ultimo()->icone, IconeDialogo::Aviso);
            QCOMPARE(dialogos.ultimo()->titulo, QStringLiteral("Atenção"));
            QVERIFY(dialogos.ultimo()->texto.startsWith(FalhaCriacao));
            // Longer than the prefix means the database's error text was appended.
            QVERIFY(dialogos.ultimo()->texto.size() > FalhaCriacao.size());   // the error follows
            // With dialogs enabled the failure goes only to the dialog, nothing to the log.
            QVERIFY(log.isEmpty());
        } else {
            QVERIFY(dialogos.registros().empty());
            QVERIFY(log.contains(QStringLiteral(" - Rotina: Criação do datamodulo")));
            QVERIFY(log.contains(QStringLiteral(" - Falha : ") + FalhaCriacao));
        }
    }
};

QTEST_MAIN(TestUsuarios)
#include "test_usuarios.moc"
