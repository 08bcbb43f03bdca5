#pragma once
// Protected form of the secrets kept in settings files (passwords, the private key): bound to
// this station and installation, useless when the file is copied elsewhere. The installation
// key and the files that hold secrets are readable by the owning account only.
//
// On Linux the value is sealed with libsodium under a key derived from the machine identity
// and the installation key file; on Windows DPAPI seals it for the local machine, with the
// installation key file as extra entropy. The stored text is "PROT1:" + base64.
#include <QString>

// Seals `texto`. Throws std::runtime_error when the installation key file can be neither read
// nor created (the message never carries the value).
QString ProtegeSegredo(const QString& texto);

// True when `armazenado` is in protected form (otherwise it is a value from an older
// installation: plain, or scrambled as its section says).
bool EstaProtegido(const QString& armazenado);

// A value not in protected form is returned as found, with *ok = true. A protected value that
// cannot be opened (another machine or installation, tampered) gives an empty text and
// *ok = false. Never throws.
QString AbreSegredo(const QString& armazenado, bool* ok = nullptr);

// The installation key file: 32 random bytes made on first use, readable and writable by the
// owner only (mode 0600). "Instalacao.chave" in the program folder unless set (empty restores that).
QString ArquivoChaveInstalacao();
void DefineArquivoChaveInstalacao(const QString& caminho);
