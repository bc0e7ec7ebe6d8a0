#pragma once
// The host that KwSetMessageBoxHost installed, or null: a library with a
// box of its own shows it only where the program installed none.

class IKwMessageBoxHost;

IKwMessageBoxHost* KwGetMessageBoxHost();
