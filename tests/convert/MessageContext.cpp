// Built by the test `message_context_is_checked`: a message pattern compiles under the messages'
// own context only.
#include "Message.h"

const char* pattern = ZIDURAVEV_TRANSLATE_NOOP(ZIDURAVEV_TEST_CONTEXT, "源文件已移到回收站");
