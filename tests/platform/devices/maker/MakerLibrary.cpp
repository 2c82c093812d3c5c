// A stand-in for the ID-card reader maker's library: the Syn_* entry points the read calls,
// answering with one fixed card. TestSetState picks what the "device" does. Built twice, once
// without Syn_ReadMsg (LIBRARY_LACKS_READMSG), as a damaged library.
#include <cstring>

namespace {

// 0: a reader on port 1001 with a card; 1: no reader; 2: the card taken away before the read.
int state = 0;
int openedPort = 0;
int closes = 0;

void Put(unsigned char* record, int offset, const char* text) {
  std::memcpy(record + offset, text, std::strlen(text));
}

}  // namespace

extern "C" {

void TestSetState(int s) {
  state = s;
  closes = 0;
}
int TestCloses() { return closes; }

int Syn_FindReader() { return state == 1 ? 0 : 1001; }
int Syn_OpenPort(int port) {
  if (port != 1001) return -1;
  openedPort = port;
  return 0;
}
int Syn_ClosePort(int port) {
  ++closes;
  if (port == openedPort) openedPort = 0;
  return 0;
}
int Syn_SetSexType(int) { return 0; }
int Syn_SetNationType(int) { return 0; }
int Syn_SetBornType(int) { return 0; }
int Syn_SetUserLifeBType(int) { return 0; }
int Syn_SetUserLifeEType(int, int) { return 0; }
int Syn_SetPhotoPath(int, char*) { return 0; }
int Syn_SetPhotoType(int) { return 0; }
int Syn_SetPhotoName(int) { return 0; }
int Syn_SetMaxRFByte(int, unsigned char, int) { return 0; }
int Syn_StartFindIDCard(int, unsigned char* buffer, int) { return state == 2 ? -1 : 0; }
int Syn_SelectIDCard(int, unsigned char* buffer, int) { return state == 2 ? -1 : 0; }

#ifndef LIBRARY_LACKS_READMSG
int Syn_ReadMsg(int port, int, unsigned char* record) {
  if (state != 0 || port != openedPort) return -1;
  std::memset(record, ' ', 547);  // the device pads its fields with blanks
  Put(record, 0, "\xD5\xC5\xC8\xFD");                   // 张三
  Put(record, 32, "\xC4\xD0");                          // 男
  Put(record, 58, "1990-01-02");  // born type 3
  Put(record, 76, "\xB1\xB1\xBE\xA9\xCA\xD0\xB6\xAB\xB3\xC7\xC7\xF8\xBE\xB0\xC9\xBD\xC7\xB0"
                  "\xBD\xD6\x34\xBA\xC5");               // 北京市东城区景山前街4号
  Put(record, 148, "110101199001021234");
  Put(record, 292, "");
  return 0;
}
#endif

}  // extern "C"
