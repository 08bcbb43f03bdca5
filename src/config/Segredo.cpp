/*
 * Protects secrets stored in settings files. ProtegeSegredo pads the UTF-8 text to a 32-byte
 * block, seals it and returns the prefix followed by Base64. AbreSegredo reverses these steps and
 * returns any text without the prefix unchanged. On Windows, sealing uses the system data
 * protection at machine scope, with the installation key as extra entropy. Elsewhere, sealing uses
 * a libsodium secretbox keyed by a hash of the machine identity and the installation key. The
 * installation key is a file of random bytes; only ProtegeSegredo may create it, and reading a
 * secret never does.
 */
#include "Segredo.h"

#include "Ambiente.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sodium.h>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincrypt.h>
#endif

namespace {

// Only values that start with this prefix are opened; anything else counts as plain text.
const QString Prefixo = QStringLiteral("PROT1:");
constexpr qsizetype TamanhoChaveInstalacao = 32;
// Padding hides the length of short passwords.
constexpr size_t BlocoPreenchimento = 32;

// Set by DefineArquivoChaveInstalacao; while it is empty, the key file is Instalacao.chave in the
// program folder.
QString g_arquivoChave;

bool IniciaSodium()
{
    // sodium_init runs once per process, and a failure stays false for the rest of the process.
    static const bool iniciado = sodium_init() >= 0;
    return iniciado;
}

// Wipes a buffer that held a secret before it goes back to the heap.
struct Apagador {
    // This is held by reference, so the wipe sees the buffer as Preenche or Abre left it when the
    // scope ends, whether by return or by throw.
    QByteArray& dados;
    ~Apagador()
    {
        if (!dados.isEmpty())
            sodium_memzero(dados.data(), static_cast<size_t>(dados.size()));
    }
};

QByteArray LeArquivoPequeno(const QString& caminho, qint64 limite)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty array, the same as an empty file; reading stops
    // at limite bytes.
    return f.read(limite);
}

// The installation key; with `cria`, made when missing. Empty when unavailable.
QByteArray ChaveInstalacao(bool cria)
{
    const QString caminho = ArquivoChaveInstalacao();
    // Everything read, up to 4096 bytes, serves as the key, not just its first 32 bytes.
    QByteArray chave = LeArquivoPequeno(caminho, 4096);
    if (chave.size() >= TamanhoChaveInstalacao) {
        // A key left open to other accounts by an older installation is closed now.
        constexpr QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFileDevice::Permissions atuais = QFileInfo(caminho).permissions();
        const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Permissions change only when some group or other bit is set; the key is returned even if
        // that change fails.
        if (atuais & outros)
            QFile::setPermissions(caminho, soDono);
        return chave;
    }
    // An existing file shorter than 32 bytes is never replaced, so protecting throws and opening
    // fails until someone deals with that file.
    if (!cria || QFileInfo::exists(caminho) || !IniciaSodium())
        return {};

    // Written aside and renamed into place without replacing: when two programs of the station
    // start at once, one key wins and both use it.
    QByteArray nova(TamanhoChaveInstalacao, '\0');
    randombytes_buf(nova.data(), static_cast<size_t>(nova.size()));
    QByteArray sufixo(8, '\0');
    randombytes_buf(sufixo.data(), static_cast<size_t>(sufixo.size()));
    // 8 random bytes give a 16-hex-digit suffix, so two programs creating the key at once never
    // share a temporary name.
    const QString temporario = caminho + QStringLiteral(".") + QString::fromLatin1(sufixo.toHex());
    QFile f(temporario);
    // Whoever reads the key opens every password of the station: the owner only, from the
    // moment the file exists.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    const bool gravou = f.write(nova) == nova.size() && f.flush();
    f.close();
    // QFile::rename does not overwrite an existing target, so the program that loses the race
    // deletes its own temporary file.
    if (!gravou || !QFile::rename(temporario, caminho))
        QFile::remove(temporario);
    // The key is read back from disk, so both racing programs use the key that won.
    chave = LeArquivoPequeno(caminho, 4096);
    return chave.size() >= TamanhoChaveInstalacao ? chave : QByteArray();
}

bool Preenche(QByteArray& dados)
{
    const size_t original = static_cast<size_t>(dados.size());
    // The size is rounded up to the next multiple of 32 that is strictly larger, so there is
    // always room for at least one pad byte: 4 bytes become 32, and 32 bytes become 64.
    dados.resize(static_cast<qsizetype>((original / BlocoPreenchimento + 1) * BlocoPreenchimento));
    size_t preenchido = 0;
    if (sodium_pad(&preenchido, reinterpret_cast<unsigned char*>(dados.data()), original,
                   BlocoPreenchimento, static_cast<size_t>(dados.size())) != 0)
        return false;
    dados.resize(static_cast<qsizetype>(preenchido));
    return true;
}

bool TiraPreenchimento(QByteArray& dados)
{
    size_t original = 0;
    // This fails when no valid padding marker is found, for instance on bytes that Preenche did
    // not produce.
    if (sodium_unpad(&original, reinterpret_cast<const unsigned char*>(dados.constData()),
                     static_cast<size_t>(dados.size()), BlocoPreenchimento) != 0)
        return false;
    dados.resize(static_cast<qsizetype>(original));
    return true;
}

#ifdef Q_OS_WIN

bool Sela(QByteArray& claro, const QByteArray& entropia, QByteArray* selado)
{
    DATA_BLOB entrada{static_cast<DWORD>(claro.size()), reinterpret_cast<BYTE*>(claro.data())};
    DATA_BLOB extra{static_cast<DWORD>(entropia.size()),
                    reinterpret_cast<BYTE*>(const_cast<char*>(entropia.constData()))};
    DATA_BLOB saida{};
    // Machine scope lets any account on the station open the value; the entropy means the same
    // installation key file is also needed.
    if (!CryptProtectData(&entrada, L"Controle de Mesas", &extra, nullptr, nullptr,
                          CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &saida))
        return false;
    *selado = QByteArray(reinterpret_cast<const char*>(saida.pbData), static_cast<qsizetype>(saida.cbData));
    // The sealed bytes have been copied into the QByteArray, so the buffer the system allocated is
    // freed with LocalFree.
    LocalFree(saida.pbData);
    return true;
}

bool Abre(const QByteArray& selado, const QByteArray& entropia, QByteArray* claro)
{
    DATA_BLOB entrada{static_cast<DWORD>(selado.size()),
                      reinterpret_cast<BYTE*>(const_cast<char*>(selado.constData()))};
    DATA_BLOB extra{static_cast<DWORD>(entropia.size()),
                    reinterpret_cast<BYTE*>(const_cast<char*>(entropia.constData()))};
    DATA_BLOB saida{};
    if (!CryptUnprotectData(&entrada, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &saida))
        return false;
    *claro = QByteArray(reinterpret_cast<const char*>(saida.pbData), static_cast<qsizetype>(saida.cbData));
    // The clear copy held by the system is wiped before it is freed; the caller's Apagador wipes
    // the QByteArray copy.
    SecureZeroMemory(saida.pbData, saida.cbData);
    LocalFree(saida.pbData);
    return true;
}

#else

QByteArray IdentidadeMaquina()
{
    // If neither machine-id file has content, the host name is used, so renaming the host makes
    // values sealed earlier impossible to open.
    for (const QString& arquivo : {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")}) {
        const QByteArray id = LeArquivoPequeno(arquivo, 256).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return QSysInfo::machineHostName().toUtf8();
}

// Key of the seal: machine identity and installation key, each with its length so that no two
// different pairs hash alike.
void DerivaChave(const QByteArray& instalacao, unsigned char (&chave)[crypto_secretbox_KEYBYTES])
{
    static const QByteArray contexto("ControleDeMesas/segredo/1");
    const QByteArray maquina = IdentidadeMaquina();
    crypto_generichash_state estado;
    // Unkeyed BLAKE2b with a 32-byte output, the secretbox key size.
    crypto_generichash_init(&estado, nullptr, 0, sizeof chave);
    for (const QByteArray* parte : {&contexto, &maquina, &instalacao}) {
        // Each part is preceded by its length as 4 bytes in native byte order.
        const quint32 tamanho = static_cast<quint32>(parte->size());
        crypto_generichash_update(&estado, reinterpret_cast<const unsigned char*>(&tamanho), sizeof tamanho);
        crypto_generichash_update(&estado, reinterpret_cast<const unsigned char*>(parte->constData()),
                                  static_cast<unsigned long long>(parte->size()));
    }
    crypto_generichash_final(&estado, chave, sizeof chave);
}

bool Sela(QByteArray& claro, const QByteArray& instalacao, QByteArray* selado)
{
    unsigned char chave[crypto_secretbox_KEYBYTES];
    DerivaChave(instalacao, chave);
    // The layout is nonce (24 bytes), then MAC (16 bytes) and ciphertext; a 32-byte padded
    // password gives 72 bytes, which is 96 Base64 characters.
    QByteArray saida(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + claro.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(saida.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(claro.constData()),
                          static_cast<unsigned long long>(claro.size()), nonce, chave);
    sodium_memzero(chave, sizeof chave);
    *selado = saida;
    return true;
}

bool Abre(const QByteArray& selado, const QByteArray& instalacao, QByteArray* claro)
{
    constexpr qsizetype minimo = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter than 40 bytes cannot hold both the nonce and the MAC.
    if (selado.size() < minimo)
        return false;
    unsigned char chave[crypto_secretbox_KEYBYTES];
    DerivaChave(instalacao, chave);
    const auto* nonce = reinterpret_cast<const unsigned char*>(selado.constData());
    QByteArray saida(selado.size() - minimo, '\0');
    // The MAC check fails on another machine, with another key file, or when the stored text was
    // altered.
    const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(saida.data()),
                                               nonce + crypto_secretbox_NONCEBYTES,
                                               static_cast<unsigned long long>(selado.size() - crypto_secretbox_NONCEBYTES),
                                               nonce, chave) == 0;
    sodium_memzero(chave, sizeof chave);
    if (ok)
        *claro = saida;
    return ok;
}

#endif

} // namespace

QString ArquivoChaveInstalacao()
{
    return g_arquivoChave.isEmpty() ? ArquivoPrograma(QStringLiteral("Instalacao.chave")) : g_arquivoChave;
}

void DefineArquivoChaveInstalacao(const QString& caminho) { g_arquivoChave = caminho; }

bool EstaProtegido(const QString& armazenado) { return armazenado.startsWith(Prefixo); }

QString ProtegeSegredo(const QString& texto)
{
    const QByteArray instalacao = ChaveInstalacao(true);
    // It throws instead of storing the secret in plain text.
    if (instalacao.isEmpty() || !IniciaSodium())
        throw std::runtime_error(
            QStringLiteral("Não foi possível proteger a senha: a chave da instalação (%1) não pode ser lida nem criada.")
                .arg(ArquivoChaveInstalacao())
                .toStdString());
    QByteArray claro = texto.toUtf8();
    Apagador apaga{claro};
    QByteArray selado;
    if (!Preenche(claro) || !Sela(claro, instalacao, &selado))
        throw std::runtime_error("Não foi possível proteger a senha.");
    // The stored form is the prefix followed by Latin-1 Base64, which IniArquivo writes back byte
    // for byte.
    return Prefixo + QString::fromLatin1(selado.toBase64());
}

QString AbreSegredo(const QString& armazenado, bool* ok)
{
    // ok stays true for plain text; for protected text it is reset to false and set back to true
    // only when the value opens.
    if (ok)
        *ok = true;
    if (!EstaProtegido(armazenado))
        return armazenado;
    if (ok)
        *ok = false;

    // Any character outside Base64 makes the decode fail, and the result is then empty.
    const auto decodificado = QByteArray::fromBase64Encoding(armazenado.mid(Prefixo.size()).toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || !IniciaSodium())
        return {};
    // No key is created here, since a new key could never open values sealed with another one.
    const QByteArray instalacao = ChaveInstalacao(false);
    if (instalacao.isEmpty())
        return {};
    QByteArray claro;
    Apagador apaga{claro};
    // A failure to open or to remove the padding gives an empty text with ok false.
    if (!Abre(*decodificado, instalacao, &claro) || !TiraPreenchimento(claro))
        return {};
    if (ok)
        *ok = true;
    return QString::fromUtf8(claro);
}
