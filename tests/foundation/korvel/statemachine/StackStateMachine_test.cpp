/*
 * Pins down the hook order of two different stack machines. Those in Korvel::StateMachine exit a
 * state when another covers it and enter it again when it is uncovered, and they can pass triggers
 * to the current state. The global StackStateMachine hands a context pointer to its states, and
 * its pops run no hooks. In both groups the states append to a log, and the tests compare that log
 * with the exact sequence expected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/korvel/statemachine/ControlledStackStateMachine.h"
#include "foundation/korvel/statemachine/StackStateMachine.h"

namespace {

namespace K = Korvel::StateMachine;

struct Journal {
    std::vector<std::string> lines;
};

// Implements the trigger interface for int next to the plain state interface, so a machine can
// find out at run time whether the current state accepts triggers. The journal is held by
// reference and must outlive the state.
class Named : public K::State, public K::ITriggeredState<int> {
public:
    Named(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
    void OnEnter() override { journal.lines.push_back("enter " + name); }
    void OnExit() override { journal.lines.push_back("exit " + name); }
    void OnTrigger(const int& t) override { journal.lines.push_back(name + " got " + std::to_string(t)); }
    std::string name;
    Journal& journal;
};

// Has no trigger interface and inherits its hooks, so it leaves nothing in the journal.
class Quiet : public K::State {};

TEST(KorvelStackStateMachineTest, PushingOnAnEmptyMachineKeepsAnEmptyEntry) {
    Journal j;
    Named a("A", j), b("B", j);
    K::StackStateMachine<K::IState*> machine;
    machine.PushState(&a);
    machine.PushState(&b);
    EXPECT_EQ(machine.StackSize(), 2u);
    // A pop returns the state that was removed, not the one that becomes current. Popping the last
    // state leaves a null current state and size 0; one more pop is an error.
    EXPECT_EQ(machine.PopState(), &b);
    EXPECT_EQ(machine.CurrentState(), &a);
    EXPECT_EQ(machine.PopState(), &a);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_EQ(machine.StackSize(), 0u);
    try {
        machine.PopState();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot pop state, stack is empty");
    }
    // B's push exits A before B is entered, and B's pop exits B before A is entered a second time,
    // which is why A appears twice.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter A", "exit A"}));
}

TEST(KorvelStackStateMachineTest, HooksSeeTheOldStateAsCurrentAndReenteringRunsBoth) {
    Journal j;
    K::BasicStateMachine<K::IState*> machine;
    // Reads the machine's current state from inside its own hooks, so it needs a reference to a
    // machine that already exists.
    class Spy : public K::State {
    public:
        Spy(K::BasicStateMachine<K::IState*>& m, Journal& j) : machine(m), journal(j) {}
        void OnEnter() override { journal.lines.push_back(machine.CurrentState() == this ? "enter, current" : "enter, old"); }
        void OnExit() override { journal.lines.push_back(machine.CurrentState() == this ? "exit, current" : "exit, old"); }
        K::BasicStateMachine<K::IState*>& machine;
        Journal& journal;
    } spy(machine, j);
    machine.SetState(&spy);
    machine.SetState(&spy);
    // During the first call nothing is current yet when OnEnter runs, hence "old". During the
    // second the old and new states are the same object, so OnEnter sees itself as current
    // although the switch has not been stored yet. Setting the same state again is not skipped.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter, old", "exit, current", "enter, current"}));
}

TEST(KorvelStackStateMachineTest, TriggersReachATriggeredCurrentStateOnly) {
    Journal j;
    auto named = std::make_shared<Named>("A", j);
    K::TriggeredStackStateMachine<std::shared_ptr<K::IState>, int> machine;
    EXPECT_FALSE(machine.SendTrigger(1)) << "no current state";
    machine.PushState(named);
    EXPECT_TRUE(machine.SendTrigger(2));
    machine.PushState(std::make_shared<Quiet>());
    EXPECT_FALSE(machine.SendTrigger(3)) << "a state that takes no triggers";
    // Trigger 3 leaves no trace, and "exit A" comes from Quiet being pushed on top.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter A", "A got 2", "exit A"}));
}

struct Robot {
    std::vector<std::string> log;
};

// Keeps no reference to the robot; the machine passes it to each hook, so the log belongs to the
// context and not to the state.
class Step : public State<Robot*> {
public:
    explicit Step(std::string n) : name(std::move(n)) {}
    void OnEnter(Robot* r) override { r->log.push_back("enter " + name); }
    void OnExit(Robot* r) override { r->log.push_back("exit " + name); }
    void Update(Robot* r) override { r->log.push_back("update " + name); }
    void FixedUpdate(Robot* r) override { r->log.push_back("fixed " + name); }
    std::string name;
};

TEST(ControlledStackStateMachineTest, ReplaceExitsTheUncoveredStateNotThePoppedOne) {
    Robot robot;
    Step a("A"), b("B"), c("C");
    StackStateMachine<Robot*> machine(&robot);
    machine.PushState(&a);
    machine.PushState(&b);
    // Drops the entries made by the two pushes, so the checks below see just what the replacement
    // does.
    robot.log.clear();
    EXPECT_EQ(machine.ReplaceState(&c), &b);
    // B is taken off without an exit call. That uncovers A, which gets the exit call before C is
    // entered, so B's cleanup in OnExit does not run on this path.
    EXPECT_EQ(robot.log, (std::vector<std::string>{"exit A", "enter C"}));
    EXPECT_EQ(machine.CurrentState(), &c);
    machine.Update();
    machine.FixedUpdate();
    EXPECT_EQ(robot.log.back(), "fixed C");
    EXPECT_EQ(machine.PopState(), &c);
    EXPECT_EQ(machine.PopState(), &a);
    // The four entries are exit A, enter C, update C and fixed C; the two pops added none.
    EXPECT_EQ(robot.log.size(), 4u) << "pops call no hook";
    EXPECT_THROW(machine.PopState(), std::logic_error);
    // Unlike PopState, replacing on an empty stack does not throw: it returns null because there
    // was nothing to remove.
    EXPECT_EQ(machine.ReplaceState(&b), nullptr);
}

TEST(ControlledStackStateMachineTest, SetStateEmptiesTheStackWithoutHooks) {
    Robot robot;
    Step a("A"), b("B"), c("C"), d("D");
    StackStateMachine<Robot*> machine(&robot);
    machine.PushState(&a);
    machine.PushState(&b);
    machine.PushState(&c);
    robot.log.clear();
    machine.SetState(&d);
    // A, B and C are dropped with no exit call, so the log holds one line.
    EXPECT_EQ(robot.log, (std::vector<std::string>{"enter D"}));
    machine.PopState();
    // One pop is enough to leave nothing current, which shows that the three earlier states are
    // gone and not merely covered by D.
    EXPECT_EQ(machine.CurrentState(), nullptr);
    machine.Update();  // nothing current: nothing happens
    EXPECT_EQ(robot.log.size(), 1u);
}

}  // namespace
