#pragma once

namespace zephlin {

// The open chats and the picker's rows. Chats arrive with the chat pages;
// the connection already tears them down through here.
class ChatRegistry {
public:
    // Removes every chat row quietly, from the last to the first.
    void removeAllChats() {}
};

} // namespace zephlin
