/*
 * Moves one entity's numbered commands from the controller to the server and the results back,
 * through a ring of slots. On the controller Push stores a copy, RunOwn executes it, WriteCommands
 * repeats it until the server reports it received, and ReadResult notes the newest answer, from
 * which the next RunOwn replays. On the server ReadCommands fills slots, gaps included,
 * RunReceived executes up to the first gap, and WriteResult sends the outcome. The counters in
 * `_progress` tell which slots are in use, and the epoch written first in a packet shuts out what
 * was sent before a Reset.
 */
#include "engine/net/protocol/command_queue.h"

#include <algorithm>
#include <utility>

#include "engine/net/network.h"

namespace engine::protocol {
namespace {

/// A command rides in this many packets in a row, so that ordinary loss costs no time; after that it goes again only
/// when its acknowledgement is overdue. The traffic then does not grow with the round trip.
constexpr int kFirstSends = 2;
constexpr int kOverdueSends = 2;
// The reader fails a packet that holds more than this, so both ends must agree on it.
constexpr int kMaxPerPacket = 12;
constexpr int kSparesAtOnce = 32;

/// An honest client can be unheard for about this long, and must then be able to catch up.
constexpr int kMaxCredit = 5 * Network::kFramesPerSecond;
constexpr int kMaxRunsPerTick = 3;
/// A backlog up to this is the jitter buffer; what is never needed of it during a review is then worked off.
constexpr int kMaxQuietBacklog = 8;
// RunsDue looks back over this many of its own calls, which is one second at one call a tick.
constexpr int kReviewTicks = Network::kFramesPerSecond;

}  // namespace

// Hands all commands back to the spares and starts numbering from 1 again. Raising `_resets` tells
// a RunOwn or RunReceived further up the stack that its numbers no longer mean anything, even if
// the epoch is the same.
void CommandQueue::Reset(int epoch) {
    for (Slot& slot : _slots) Recycle(slot.command);
    Recycle(_answered);
    _progress = {};
    _epoch = epoch;
    ++_resets;
}

// Numbers 512 apart share a slot: 3 and 515 both land in slot 3. Push and ReadCommands therefore
// refuse a number whose slot may still be in use. The slots are made on first use.
CommandQueue::Slot& CommandQueue::At(int number) {
    if (_slots.empty()) _slots.resize(kCapacity);
    return _slots[number % kCapacity];
}

std::unique_ptr<NetworkCommand> CommandQueue::TakeSpare() {
    if (_spares.empty()) {
        _spares.reserve(kCapacity + 2 * kSparesAtOnce);
        for (int made = 0; made < kSparesAtOnce; ++made) _spares.push_back(network().schema().MakeCommand());
    }
    // With no command in the schema the spares are themselves null, so callers check what they
    // get.
    std::unique_ptr<NetworkCommand> spare = std::move(_spares.back());
    _spares.pop_back();
    return spare;
}

// Commands are never freed, so one stays valid even if the listener that is running it resets the queue.
void CommandQueue::Recycle(std::unique_ptr<NetworkCommand>& command) {
    if (command) _spares.push_back(std::move(command));
}

void CommandQueue::RetireThrough(int number) {
    while (_progress.retired < number) Recycle(At(++_progress.retired).command);
}

// Returns false, with nothing stored, for a second command in the same tick or when 512 commands
// are not yet retired. A command of another type than the schema's throws.
bool CommandQueue::Push(const NetworkCommand& command, int serverFrame, int tick) {
    if (tick == _progress.lastPushTick || _progress.queued - _progress.retired == kCapacity) return false;
    std::unique_ptr<NetworkCommand> copy = TakeSpare();
    if (!copy || copy->typeId() != command.typeId()) throw NetworkException("That is not the schema's command");
    copy->CopyFrom(command);
    copy->serverFrame = serverFrame;
    At(++_progress.queued) = {std::move(copy), kFirstSends};
    _progress.lastPushTick = tick;
    return true;
}

// An answer that is not yet retired means a new result. With 7 answered and 9 executed, command 7
// runs with `resetState`, then 8 and 9 run again on top of it, and only then do commands from 10
// on run for the first time.
void CommandQueue::RunOwn(const Execute& execute, bool awaitsResults) {
    // `execute` may reset the queue, so this count is compared after each run, before another
    // number is used.
    const int resets = _resets;
    const auto run = [&](int number, bool isFirst, bool resetState) {
        NetworkCommand& command = *At(number).command;
        command.isFirstExecution = isFirst;
        execute(command, resetState);
        return _resets == resets;
    };

    if (_progress.answered > _progress.retired) {
        if (!run(_progress.answered, false, true)) return;
        RetireThrough(_progress.answered);
        for (int number = _progress.answered + 1; number <= _progress.executed; ++number) {
            if (!run(number, false, false)) return;
        }
    }
    while (_progress.executed < _progress.queued) {
        if (!run(++_progress.executed, true, false)) return;
    }
    // With no result to wait for, nothing will be replayed, so the slots are freed at once.
    if (!awaitsResults) RetireThrough(_progress.executed);
}

// A command's number and frame go as steps from the command before it in the packet; its input goes whole.
void CommandQueue::WriteCommands(PacketWriter& packet, int tick, int resendDelay) {
    packet.WriteNumber(_epoch);
    int written = 0;
    int lastNumber = 0;
    int lastFrame = 0;
    for (int number = _progress.received + 1; number <= _progress.executed && written < kMaxPerPacket; ++number) {
        Slot& slot = At(number);
        // Each command goes in two packets, then rests until `resendDelay` ticks after the last of
        // them, and then gets two more. One that the server reports received drops out, because
        // the loop starts behind `received`.
        if (slot.sendsLeft == 0 && tick >= slot.overdueTick) slot.sendsLeft = kOverdueSends;
        if (slot.sendsLeft == 0) continue;
        --slot.sendsLeft;
        slot.overdueTick = tick + resendDelay;

        // The type is written once, before the first command. If none is due the packet ends after
        // the epoch, which ReadCommands accepts as nothing to read.
        if (written++ == 0) packet.WriteByte(static_cast<std::uint8_t>(slot.command->typeId()));
        // Commands 5, 6 and 9 are written as 5, 1 and 3.
        packet.WriteNumber(number - std::exchange(lastNumber, number));
        packet.WriteNumber(slot.command->serverFrame - std::exchange(lastFrame, slot.command->serverFrame));
        slot.command->WriteInput(packet);
    }
}

void CommandQueue::ReadCommands(PacketReader& packet) {
    if (packet.ReadNumber() != _epoch || packet.isAtEnd()) return;
    const int typeId = packet.ReadByte();
    // The sums are 64 bits wide, so that large steps cannot overflow before the range check below.
    std::int64_t number = 0;
    std::int64_t frame = 0;
    for (int count = 0; !packet.isAtEnd(); ++count) {
        std::unique_ptr<NetworkCommand> command = TakeSpare();
        if (!command || command->typeId() != typeId || count == kMaxPerPacket) packet.Fail();
        number += packet.ReadNumber();
        frame += packet.ReadNumber();
        if (packet.isOk()) command->ReadInput(packet);

        // Drops repeats of what is already in sequence and numbers too far ahead for the ring.
        // With 10 executed the highest accepted is 522, which reuses the slot that 10 has left.
        if (packet.isOk() && number > _progress.received && number <= _progress.executed + kCapacity) {
            command->serverFrame = static_cast<int>(std::min<std::int64_t>(frame, std::numeric_limits<int>::max()));
            Slot& slot = At(static_cast<int>(number));
            // The first copy to arrive stays. A repeat remains in `command` and goes back to the
            // spares.
            if (!slot.command) slot.command = std::move(command);
        }
        Recycle(command);
    }
    // Moves `received` on only over filled slots. If 4 and 6 have come it stops at 4, and when 5
    // arrives it goes on to 6.
    while (_progress.received < _progress.executed + kCapacity && At(_progress.received + 1).command)
        ++_progress.received;
}

// If the backlog never fell below 4 during a review, 3 commands were never needed, and three later
// ticks run two commands instead of one. Above 8 it runs three at once without waiting for a
// review. The result never exceeds the backlog or the credit.
int CommandQueue::RunsDue() {
    const int backlog = _progress.received - _progress.executed;
    _progress.leanestBacklog = std::min(_progress.leanestBacklog, backlog);
    if (++_progress.reviewTicks == kReviewTicks) {
        _progress.surplus = std::exchange(_progress.leanestBacklog, kCapacity) - 1;
        _progress.reviewTicks = 0;
    }

    int wanted = 1;
    if (backlog > kMaxQuietBacklog) {
        wanted = kMaxRunsPerTick;
    } else if (_progress.surplus > 0) {
        wanted = 2;
        --_progress.surplus;
    }
    return std::min({wanted, backlog, _progress.credit});
}

void CommandQueue::RunReceived(const Execute& execute, int serverFrame, int elapsedTicks) {
    const int resets = _resets;
    _progress.credit = std::min(_progress.credit + elapsedTicks, kMaxCredit);
    for (int runs = RunsDue(); runs > 0 && _resets == resets; --runs) {
        --_progress.credit;
        // This slot is filled, because RunsDue stays within the backlog and `received` passes
        // filled slots only.
        std::unique_ptr<NetworkCommand>& next = At(++_progress.executed).command;
        // Such a command is skipped but still uses up its number and its credit. `answered` stays
        // at the command before it.
        if (!next->isInputFinite()) {
            Recycle(next);
            continue;
        }
        Recycle(_answered);
        // The command leaves its slot before it runs, which frees the slot for a later number and
        // keeps the result for WriteResult, which may send it repeatedly.
        _answered = std::move(next);
        _progress.answered = _progress.executed;
        // Keeps the client's frame within the last `kHistoryFrames` frames and never ahead of the
        // server's own.
        _answered->serverFrame = Clamp(_answered->serverFrame, serverFrame - Network::kHistoryFrames + 1, serverFrame);
        _answered->isFirstExecution = true;
        execute(*_answered, false);
    }
}

void CommandQueue::WriteResult(PacketWriter& packet) const {
    packet.WriteNumber(_epoch);
    packet.WriteNumber(_progress.received);
    packet.WriteNumber(_progress.answered);
    if (_answered) _answered->WriteResult(packet);
}

void CommandQueue::ReadResult(PacketReader& packet) {
    if (packet.ReadNumber() != _epoch) return;
    const int received = packet.ReadNumber();
    const int answered = packet.ReadNumber();
    // The server cannot have received what was never executed here, nor answered what it has not
    // received.
    if (received > _progress.executed || answered > received) return packet.Fail();
    _progress.received = std::max(_progress.received, received);
    // An old or repeated result is ignored, and its remaining bytes stay unread.
    if (answered <= _progress.answered) return;
    At(answered).command->ReadResult(packet);
    if (packet.isOk()) _progress.answered = answered;
}

}  // namespace engine::protocol
