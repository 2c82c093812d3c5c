/*
 * Turns a password into a salted PBKDF2 string and checks typed passwords against stored ones.
 * HashPassword draws a random salt and joins tag, salt and key; VerifyPassword takes such a string
 * apart, derives a key from the typed text with the same salt and compares the two. Stored text
 * without that form is compared directly.
 */
#include "shell/helpers/Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace shell::helpers {

namespace {

const QString kTag = QStringLiteral("$p$");
// Neither this count nor the key length is written into the stored string, so changing either
// makes existing hashes fail to verify.
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 9;  // 12 base64 characters
constexpr int kKeyBytes = 24;  // 32 base64 characters: 48 in all

QByteArray Key(const QString& password, const QByteArray& salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            kIterations, kKeyBytes);
}

}  // namespace

QString HashPassword(const QString& password) {
  QByteArray salt(kSaltBytes, '\0');
  for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return kTag + QString::fromLatin1(salt.toBase64()) + '$' +
         QString::fromLatin1(Key(password, salt).toBase64());
}

bool IsPasswordHash(const QString& stored) {
  // The tag holds two of the three '$' and the third parts salt from key; base64 itself has none.
  return stored.startsWith(kTag) && stored.count(u'$') == 3;
}

bool VerifyPassword(const QString& typed, const QString& stored) {
  if (!IsPasswordHash(stored)) return typed == stored;
  const QStringList parts = stored.mid(kTag.size()).split(u'$');
  const QByteArray salt = QByteArray::fromBase64(parts.value(0).toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts.value(1).toLatin1());
  const QByteArray actual = Key(typed, salt);
  // Compare every byte so the time taken says nothing about where they differ.
  if (actual.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < actual.size(); ++i) diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
  return diff == 0;
}

}  // namespace shell::helpers
