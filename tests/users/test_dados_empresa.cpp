// The shared module's creation, the company data sets and the settings loaded after the login,
// against a copy of the demo database (company 1 "Restaurante São João Ltda" with a CONFIG row).
#include "AmbienteUsuarios.h"
#include "Gravacao.h"
#include "TFuncoesPAF.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Fixed start of the creation failure message; the test also requires text after it, the error's
// own detail.
const QString FalhaCriacao =
    QStringLiteral("Houve uma falha ao inicializar modulo de comunicação com banco de dados. Informar ao suporte: ");

// A CONFIG row with only what the table requires, plus the given columns.
QString InsertConfig(int empresa, const QString& dias, const QString& extraColunas = {}, const QString& extraValores = {})
{
    // Sixteen columns. The value list built below must keep the same order: the company, 'N', one
    // value per character of dias for the seven day columns, then seven fixed values.
    QString colunas = QStringLiteral(
        "ID_EMPRESA, CADASTRAR_CHEQUES, COMISSAO_INTEGRAL_SEG, COMISSAO_INTEGRAL_TER, COMISSAO_INTEGRAL_QUA, "
        "COMISSAO_INTEGRAL_QUI, COMISSAO_INTEGRAL_SEX, COMISSAO_INTEGRAL_SAB, COMISSAO_INTEGRAL_DOM, "
        "CONTROLAR_ESTCOMP, PED_EDITAR_CLI, NFE_VERSAODF, PED_CPF_NOVA_VENDA, PED_SENHA_GERENTE_MULTIPLICADO, "
        "GERA_SEQUENCIA_PROPRIA, SEQUENCIA_INTELIGENTE");
    QString valores = QStringLiteral("%1, 'N'").arg(empresa);
    // Each character becomes one quoted value, so dias must have exactly seven characters. For
    // example "TTTTTTT" gives seven 'T' values.
    for (QChar d : dias)
        valores += QStringLiteral(", '%1'").arg(d);
    valores += QStringLiteral(", 'N', 'S', 0, 'F', 'F', 'F', 'F'");
    // Extra columns and values are appended as raw SQL text; the caller keeps both lists the same
    // length.
    if (!extraColunas.isEmpty()) {
        colunas += QStringLiteral(", ") + extraColunas;
        valores += QStringLiteral(", ") + extraValores;
    }
    return QStringLiteral("insert into config (%1) values (%2)").arg(colunas, valores);
}

// The seven day flags from Monday to Sunday, in the same order as the columns in
// comissaoIntegralPorDia.
QList<bool> DiasCarregados()
{
    return {CfgComissaoIntegralSeg, CfgComissaoIntegralTer, CfgComissaoIntegralQua, CfgComissaoIntegralQui,
            CfgComissaoIntegralSex, CfgComissaoIntegralSab, CfgComissaoIntegralDom};
}
} // namespace

// Each test builds a new AmbienteUsuarios. norvel() dereferences its module, so it is valid only
// after criaModulos or after a test creates the module itself.
class TestDadosEmpresa : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUsuarios> m_amb;

    TDmNorvel& norvel() { return *m_amb->norvel; }

    // As the start-up does after the login: the chosen company, then its settings.
    void carregaEmpresa(int id)
    {
        QVERIFY(norvel().Dados_Empresa(id));
        norvel().CarregaDadosEmpresa();
    }

private slots:
    // The settings struct is reset before the environment is built, so values loaded in an earlier
    // test cannot pass here.
    void init()
    {
        gConfigEmpresa = ConfigEmpresa{};
        m_amb = std::make_unique<AmbienteUsuarios>();
    }
    void cleanup()
    {
        m_amb.reset();
        // Clears the clock override that controleDocumentosAssinado sets.
        DefineAgora({});
    }

    void criacaoPreparaOModulo()
    {
        // Written before creation because the module reads this file while it is built;
        // gTelaPadrao 1 below proves the read.
        m_amb->gravaArquivo(QStringLiteral("ArqVerifica.ini"), "[GERAL]\r\nTELAPADRAO=1\r\nDECIMAIS=2\r\n");
        DialogosRoteirizados dialogos;
        QVERIFY(!ExibeMensagens);
        m_amb->norvel = std::make_unique<TDmNorvel>(*m_amb->conexao);
        TDmNorvel& n = norvel();

        // Messages are off while the environment is built and on once the module exists.
        QVERIFY(ExibeMensagens);
        QCOMPARE(DmNorvel, &n);
        QCOMPARE(DmMesas, &n.Mesas());
        QVERIFY(n.PAFECF);
        QCOMPARE(n.PAFECF, TFuncoesPAF::Instancia());
        QCOMPARE(n.PAFECF->gTelaPadrao, 1);   // the station file was read
        QCOMPARE(n.xAtMD5, false);
        for (ConjuntoDados* d : {n.CdsControleDoc, n.CdsRegistros, n.ControleLinhaBloco, n.CdsReg60A}) {
            QVERIFY(d->ativo());
            QVERIFY(d->vazio());
        }
        QVERIFY(n.CdsDadosTecnicos->ativo());
        QVERIFY(n.Dados_Config(1));
        QCOMPARE(n.CdsConfig->campo(QStringLiteral("MARGEM_LUCRO")).formatoExibicao, QStringLiteral("###,###,###,##0.00"));
        QCOMPARE(n.CdsConfig->campo(QStringLiteral("INDICE_TIJOLO")).formatoExibicao, QStringLiteral("##,##0.00"));
        QVERIFY(dialogos.registros().empty());

        // Destroying the module clears both globals and the PAF instance.
        m_amb->norvel.reset();
        QCOMPARE(TFuncoesPAF::Instancia(), nullptr);
        QCOMPARE(DmNorvel, nullptr);
        QCOMPARE(DmMesas, nullptr);
    }

    // Failures past the point where they are shown reach the user; the program goes on.
    void falhaNaCriacaoEMostrada()
    {
        BancoTeste::perdeBanco(m_amb->conexao->ConexaoDBX);
        DialogosRoteirizados dialogos;
        m_amb->norvel = std::make_unique<TDmNorvel>(*m_amb->conexao);
        QCOMPARE(dialogos.registros().size(), size_t(1));
        QCOMPARE(dialogos.ultimo()->icone, IconeDialogo::Aviso);
        QVERIFY(dialogos.ultimo()->texto.startsWith(FalhaCriacao));
        QVERIFY(dialogos.ultimo()->texto.size() > FalhaCriacao.size());
        QVERIFY(norvel().PAFECF);
        QCOMPARE(DmNorvel, m_amb->norvel.get());
    }

    void integracaoConectadaQuandoAEstacaoPede_data()
    {
        QTest::addColumn<QByteArray>("sincComanda");
        QTest::addColumn<bool>("tentou");
        QTest::newRow("SINCCOMANDA=1") << QByteArray("1") << true;
        QTest::newRow("SINCCOMANDA=0") << QByteArray("0") << false;
    }
    // The integration server is contacted only when the station file asks for it. A refused
    // connection shows one message naming that server, and "0" shows none.
    void integracaoConectadaQuandoAEstacaoPede()
    {
        QFETCH(QByteArray, sincComanda);
        QFETCH(bool, tentou);
        m_amb->gravaArquivo(QStringLiteral("ArqVerifica.ini"), "[GERAL]\r\nSINCCOMANDA=" + sincComanda + "\r\n");
        // An integration server that refuses at once: the attempt shows itself by its error.
        m_amb->gravaArquivo(QStringLiteral("ConfigCx.ini"),
                            "[SERVIDOR]\r\nDRIVERNAME=PostgreSql\r\nHOSTNAME=127.0.0.1:1\r\n"
                            "DATABASE=nada\r\nUSER_NAME=nada\r\nPASSWORD=nada\r\n");
        DialogosRoteirizados dialogos;
        m_amb->norvel = std::make_unique<TDmNorvel>(*m_amb->conexao);
        const bool erroServidor = dialogos.textos().join(u'|').contains(QStringLiteral("servidor para integração"));
        QCOMPARE(erroServidor, tentou);
        QCOMPARE(dialogos.registros().size(), size_t(tentou ? 1 : 0));
    }

    void dadosEmpresa_data()
    {
        QTest::addColumn<bool>("cadastroVazio");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("achou");
        QTest::newRow("todas") << false << -1 << true;
        QTest::newRow("a empresa 1") << false << 1 << true;
        QTest::newRow("inexistente") << false << 99 << false;
        QTest::newRow("cadastro vazio") << true << -1 << false;
    }
    // Id -1 reads every company, one row in the demo; 99 and an emptied table find none. The
    // settings set is open in every case and holds only company 1's row when found.
    void dadosEmpresa()
    {
        QFETCH(bool, cadastroVazio);
        QFETCH(int, id);
        QFETCH(bool, achou);
        if (cadastroVazio)
            m_amb->executa(QStringLiteral("delete from empresa"));
        m_amb->criaModulos();
        DialogosRoteirizados dialogos;
        QCOMPARE(norvel().Dados_Empresa(id), achou);
        QCOMPARE(norvel().CdsEmpresa->quantidade(), achou ? 1 : 0);
        // The company's settings came along with it.
        QCOMPARE(norvel().CdsConfig->ativo(), true);
        QCOMPARE(norvel().CdsConfig->quantidade(), achou ? 1 : 0);
        if (achou)
            QCOMPARE(norvel().CdsConfig->inteiro(QStringLiteral("ID_EMPRESA")), 1);
        QVERIFY(dialogos.registros().empty());
    }

    void erroAoLerEmpresa_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("todas") << -1;
        QTest::newRow("uma") << 1;
    }
    // Reading fails after the connection is lost, for all companies and for one. One "Atenção"
    // warning appears, with a fixed first line and the database's message on the second.
    void erroAoLerEmpresa()
    {
        QFETCH(int, id);
        m_amb->criaModulos();
        BancoTeste::perdeBanco(m_amb->conexao->ConexaoDBX);
        DialogosRoteirizados dialogos;
        QCOMPARE(norvel().Dados_Empresa(id), false);
        QCOMPARE(dialogos.registros().size(), size_t(1));
        const auto& r = *dialogos.ultimo();
        QCOMPARE(r.icone, IconeDialogo::Aviso);
        QCOMPARE(r.titulo, QStringLiteral("Atenção"));
        const QStringList linhas = r.texto.split(u'\n');
        QCOMPARE(linhas.first(), QStringLiteral("Erro ao abrir dados da empresa."));
        QVERIFY(linhas.size() >= 2 && !linhas.at(1).isEmpty());   // the database's own words
    }

    // Changes made through a separate connection before the modules exist. The expectations not
    // set here are the demo row's own values.
    void carregaOsValoresDaEmpresa()
    {
        m_amb->executa(QStringLiteral("update config set nfe_serie = 7, sca_cod_emp = 321, nfe_ws_senha = 'segredo', "
                                      "pinpad_level = 2, sca_url_2 = 'https://b.example', usar_referencia = 'T'"));
        m_amb->criaModulos();
        carregaEmpresa(1);
        const TDmNorvel& n = norvel();
        QCOMPARE(EmpresaRazaoSocial, QStringLiteral("Restaurante São João Ltda"));
        QCOMPARE(CfgMargemLucro, 60.0);
        QCOMPARE(CfgTipoCalcPerc, 1);
        QCOMPARE(CfgGrupoPadrao, 1);
        QCOMPARE(CfgDiasAgenda, 7);
        QCOMPARE(CfgEstoqueNegativo, QStringLiteral("S"));
        QCOMPARE(CfgPermitirValorNegativo, QStringLiteral("N"));
        QCOMPARE(CfgNumPedSeq, QStringLiteral("S"));
        QCOMPARE(CfgAtualizarPreco, QStringLiteral("S"));
        QCOMPARE(CfgConfLancCaixa, QStringLiteral("N"));
        QCOMPARE(CfgRatearDescItens, QStringLiteral("S"));
        QCOMPARE(DiasCarregados(), QList<bool>(7, false));
        QCOMPARE(gConfigEmpresa.CfgMargemLucro, 60.0);   // the same value, by either name

        QCOMPARE(n.Pedidos.sGeraSequenciaPropria, QStringLiteral("T"));
        QCOMPARE(n.Pedidos.sLimiteSangria, 500.0);
        QCOMPARE(n.Pedidos.sPedCpfNovaVenda, QStringLiteral("F"));
        QCOMPARE(n.Pedidos.vUsarReferencia, QStringLiteral("T"));
        QCOMPARE(n.NFe.sFormas, 1);
        QCOMPARE(n.NFe.sUFWS, QStringLiteral("PR"));
        QCOMPARE(n.NFe.sAmbiente, 2);
        // The series is read from an integer column and kept as text, so 7 becomes "7".
        QCOMPARE(n.NFe.sSerie, QStringLiteral("7"));   // an integer column kept as text
        QCOMPARE(n.NFe.sSenhaWS, QStringLiteral("segredo"));
        QCOMPARE(n.NFe.sSalvaArq, false);
        QCOMPARE(n.Pagamentos.sPinpad_level, 2);
        QCOMPARE(n.Promocoes.sSCACodEmp, QStringLiteral("321"));
        QCOMPARE(n.Promocoes.sSCACodLocal, QString());   // empty column, empty text
        QCOMPARE(n.Promocoes.sSCAURL2, QStringLiteral("https://b.example"));
    }

    void comissaoIntegralPorDia_data()
    {
        QTest::addColumn<QString>("colunas");   // Monday to Sunday
        QTest::addColumn<QList<bool>>("carregados");
        QTest::newRow("S carrega verdadeiro") << "SSSSSSS" << QList<bool>(7, true);
        QTest::newRow("T carrega verdadeiro") << "TTTTTTT" << QList<bool>(7, true);
        QTest::newRow("só F é falso") << "FFFFFFF" << QList<bool>(7, false);
        QTest::newRow("cada dia na sua coluna") << "STFNSFT"
                                                << QList<bool>{true, true, false, true, true, false, true};
    }
    // Each day's letter goes to its own column. Only 'F' loads false, so in "STFNSFT" the 'N' on
    // Thursday loads true.
    void comissaoIntegralPorDia()
    {
        QFETCH(QString, colunas);
        QFETCH(QList<bool>, carregados);
        const char* nomes[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
        QStringList sets;
        // Builds assignments such as comissao_integral_seg = 'S'.
        for (int i = 0; i < 7; ++i)
            sets << QStringLiteral("comissao_integral_%1 = '%2'").arg(QLatin1String(nomes[i])).arg(colunas.at(i));
        m_amb->executa(QStringLiteral("update config set ") + sets.join(QStringLiteral(", ")));
        m_amb->criaModulos();
        carregaEmpresa(1);
        QCOMPARE(DiasCarregados(), carregados);
    }

    void salvarArquivosSoComT_data()
    {
        QTest::addColumn<QString>("valor");   // SQL literal
        QTest::addColumn<bool>("salva");
        QTest::newRow("T") << "'T'" << true;
        QTest::newRow("S") << "'S'" << false;
        QTest::newRow("F") << "'F'" << false;
        QTest::newRow("nulo") << "null" << false;
    }
    // Only 'T' turns file saving on; 'S', 'F' and null all load false.
    void salvarArquivosSoComT()
    {
        QFETCH(QString, valor);
        QFETCH(bool, salva);
        m_amb->executa(QStringLiteral("update config set nfe_salvar_arq = ") + valor);
        m_amb->criaModulos();
        // Preset to the opposite of the expected value, so a load that leaves the field untouched
        // fails.
        norvel().NFe.sSalvaArq = !salva;   // a stale value must not survive
        carregaEmpresa(1);
        QCOMPARE(norvel().NFe.sSalvaArq, salva);
    }

    // The login takes the last row of the register; its settings are the ones loaded.
    void duasEmpresasValeAUltima()
    {
        m_amb->executa(QStringLiteral("insert into empresa (id, razao_social, crt, cod_assin) values (2, 'Filial Norte', 0, 0)"));
        m_amb->executa(InsertConfig(2, QStringLiteral("TTTTTTT"), QStringLiteral("MARGEM_LUCRO, NFE_SALVAR_ARQ, ESTOQUE_NEGATICO"),
                                    QStringLiteral("35, 'T', 'N'")));
        m_amb->criaModulos();
        // Called without an id it reads both companies; the cursor is then moved to the last row
        // before loading.
        QVERIFY(norvel().Dados_Empresa());
        QCOMPARE(norvel().CdsEmpresa->quantidade(), 2);
        norvel().CdsEmpresa->ultimo();
        norvel().CarregaDadosEmpresa();
        QCOMPARE(EmpresaRazaoSocial, QStringLiteral("Filial Norte"));
        QCOMPARE(CfgMargemLucro, 35.0);
        QCOMPARE(CfgEstoqueNegativo, QStringLiteral("N"));
        QCOMPARE(DiasCarregados(), QList<bool>(7, true));
        QCOMPARE(norvel().NFe.sSalvaArq, true);
    }

    // A company without a settings row loads zeros and empty texts in place of the previous
    // company's values, and shows no message.
    void empresaSemConfigCarregaVazio()
    {
        m_amb->executa(QStringLiteral("insert into empresa (id, razao_social, crt, cod_assin) values (3, 'Sem Ajustes', 0, 0)"));
        m_amb->criaModulos();
        carregaEmpresa(1);   // values of another company first: none may linger
        QVERIFY(CfgMargemLucro != 0.0);
        DialogosRoteirizados dialogos;
        QVERIFY(norvel().Dados_Empresa(3));
        QVERIFY(norvel().CdsConfig->vazio());
        norvel().CarregaDadosEmpresa();
        QCOMPARE(EmpresaRazaoSocial, QStringLiteral("Sem Ajustes"));
        QCOMPARE(CfgMargemLucro, 0.0);
        QCOMPARE(CfgTipoCalcPerc, 0);
        QCOMPARE(CfgEstoqueNegativo, QString());
        QCOMPARE(CfgNumPedSeq, QString());
        QCOMPARE(DiasCarregados(), QList<bool>(7, false));
        QCOMPARE(norvel().Pedidos.sLimiteSangria, 0.0);
        QCOMPARE(norvel().Pedidos.sGeraSequenciaPropria, QString());
        QCOMPARE(norvel().NFe.sUFWS, QString());
        QCOMPARE(norvel().NFe.sAmbiente, 0);
        QCOMPARE(norvel().NFe.sSalvaArq, false);
        QVERIFY(dialogos.registros().empty());
    }

    // A company row created here becomes the current company; its settings row follows it.
    void novaEmpresaENovoConfig()
    {
        m_amb->criaModulos();
        ConjuntoDados& empresa = *norvel().CdsEmpresa;
        QVERIFY(norvel().Dados_Empresa());
        IDEmpresaAtual = 1;
        empresa.insere();
        const int id = empresa.inteiro(QStringLiteral("ID"));
        QCOMPARE(id, m_amb->valor(QStringLiteral("select gen_id(EMPRESA_ID, 0) from rdb$database")).toInt());
        QCOMPARE(IDEmpresaAtual, id);
        QCOMPARE(empresa.inteiro(QStringLiteral("CRT")), 0);
        QVERIFY(!empresa.ehNulo(QStringLiteral("COD_ASSIN")));
        empresa.defineValor(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Nova Ltda"));
        QVERIFY(GravaAlteracoes(empresa));
        QCOMPARE(m_amb->valor(QStringLiteral("select razao_social from empresa where id = %1").arg(id)).toString(),
                 QStringLiteral("Nova Ltda"));

        ConjuntoDados& config = *norvel().CdsConfig;
        config.insere();
        QCOMPARE(config.inteiro(QStringLiteral("ID_EMPRESA")), id);
        QCOMPARE(config.texto(QStringLiteral("COMISSAO_INTEGRAL_DOM")), QStringLiteral("F"));
        QCOMPARE(config.inteiro(QStringLiteral("TIPO_CALC_PERC")), 1);
        config.cancela();

        // Without a company row to follow, the current company.
        empresa.fecha();
        IDEmpresaAtual = 5;
        config.insere();
        QCOMPARE(config.inteiro(QStringLiteral("ID_EMPRESA")), 5);
        config.cancela();
    }

    // With the clock fixed by DefineAgora, a new document row gets a positive ID, DATA holding the
    // date at midnight and HORA holding only the time on a fixed base day.
    void controleDocumentosAssinado()
    {
        const QDateTime agora(QDate(2026, 12, 14), QTime(15, 30, 12));
        DefineAgora(agora);
        m_amb->criaModulos();
        ConjuntoDados& doc = *norvel().CdsControleDoc;
        doc.insere();
        const int id = doc.inteiro(QStringLiteral("ID"));
        QVERIFY(id > 0);
        QCOMPARE(doc.dataHora(QStringLiteral("DATA")), QDateTime(agora.date(), QTime(0, 0)));
        QCOMPARE(doc.dataHora(QStringLiteral("HORA")), QDateTime(QDate(1899, 12, 30), agora.time()));
        doc.defineValor(QStringLiteral("COO"), 1234);
        doc.defineValor(QStringLiteral("SIGLA"), QStringLiteral("RG"));
        doc.defineValor(QStringLiteral("CAIXA"), QStringLiteral("001"));
        doc.defineValor(QStringLiteral("IDEMPRESA"), 1);
        QVERIFY(GravaAlteracoes(doc));

        QVERIFY(norvel().Dados_DocECF(id));
        const QString assinatura = doc.texto(QStringLiteral("MD5REGISTRO"));
        // After saving and reading back, MD5REGISTRO holds 32 lowercase hex digits, equal to
        // AssinaturaRegistro computed over the stored row; id 0 is not found.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(assinatura).hasMatch());
        QCOMPARE(assinatura, AssinaturaRegistro(doc));   // computed over what was stored
        QVERIFY(!norvel().Dados_DocECF(0));
    }
};

// QTEST_MAIN builds the application and runs every private slot with init and cleanup around each.
QTEST_MAIN(TestDadosEmpresa)
#include "test_dados_empresa.moc"
