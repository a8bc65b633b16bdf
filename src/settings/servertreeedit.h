#pragma once

#include <QString>

namespace zephlin {

class ServerList;
struct ServerNode;

// What the server tree's tool buttons may do with the selected node.
struct ServerTreeButtons {
    bool addFolder = false;
    bool addServer = false;
    bool edit = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool operator==(const ServerTreeButtons&) const = default;
};

bool isFolderNode(const ServerNode* node);
ServerTreeButtons serverTreeButtons(const ServerNode* selected);

// The text a finished edit leaves on the node: host and port lines keep
// their "HOST: " and "PORT: " heads or get the old text back; an empty
// folder or server name keeps the old one.
QString editedNodeText(const ServerNode* node, const QString& edited);

// The node stays where it is when it has no sibling that way.
bool moveNodeUp(ServerNode* node);
bool moveNodeDown(ServerNode* node);

// The question to ask before deleting; empty when none is asked.
QString deleteQuestion(const ServerNode* node);
// Deletes the node and everything below it; returns its parent.
ServerNode* deleteNode(ServerList& list, ServerNode* node);

bool canDragNode(const ServerNode* node);
bool canDropNode(const ServerNode* dragged, const ServerNode* target);
// Moves the dragged node to the end of the target's children.
bool dropNode(ServerList& list, ServerNode* dragged, ServerNode* target);

} // namespace zephlin
