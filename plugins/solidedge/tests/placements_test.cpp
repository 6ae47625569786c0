// Placements of occurrences and references, read from the fake Solid Edge, and the
// document event that captures the placement of the part edited in place.
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "comkit/comptr.h"
#include "comkit/object.h"
#include "comkit/safearray.h"
#include "fakesolidedge.h"
#include "placements.h"
#include "processwide.h"
#include "sedocument.h"
#include "sehost.h"
#include "stahost.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;
using Matrix = std::vector<double>;

// A turn of 90 degrees about z (x goes to y) and a translation.
const double kTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
// The turn, the shift and the scale do not commute with one another, so a product taken in the
// wrong order gives a different matrix.
const double kShift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
const double kScale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};

// Returns a times b. With row vectors a acts first, so Mul(kTurn, kShift) turns and then shifts.
Matrix Mul(const double* a, const double* b) {
    Matrix out(16);
    Mat4Mul(out.data(), a, b);
    return out;
}

// Gives the buffers a known value, so that untouched elements can be told from written ones.
Matrix Filled(double v) { return Matrix(16, v); }

class Placements : public ::testing::Test {
protected:
    // Each call makes a separate occurrence with its own name and number. The source must hold as
    // many values as the fake's placement array, since that array's size decides how much is
    // copied; a failing read result leaves the stored matrix in place.
    ComPtr<FakeDispatch> Occurrence(const double* placement, HRESULT read = S_OK) {
        std::shared_ptr<FakeOccurrenceState> state;
        ++made;
        ComPtr<FakeDispatch> o = host.MakeOccurrence("o" + std::to_string(made), made, sehost::kTypePartOccurrence, &state);
        memcpy(state->placement, placement, sizeof state->placement);
        state->readResult = read;
        return o;
    }
    // The matrix must already have its 16 elements, because the result is written through the
    // plain pointer.
    HRESULT Place(IDispatch* object, Matrix* out) { return GetObjectPlacement(object, out->data()); }

    // Declared before the host so that COM is ready when the fakes are made and is left only after
    // they are gone.
    comhost::Apartment apartment;
    FakeSolidEdge host;
    int made = 0;
};

TEST_F(Placements, TheProductIsRowMajorAndMayOverwriteAnOperand) {
    // A point (1, 0, 0) turned, then shifted: the rows of the product.
    const Matrix product = Mul(kTurn, kShift);
    // The translation is (10, 20, 30) plus (1, 2, 3). In the other order the shift would be turned
    // first, to (-2, 1, 3), and the last row would hold (8, 21, 33).
    EXPECT_EQ((Matrix{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 11, 22, 33, 1}), product);
    Matrix a(kTurn, kTurn + 16);
    // Output and left operand share memory, and further down output and right operand do. A
    // product written straight into the output would read elements it had already replaced.
    Mat4Mul(a.data(), a.data(), kShift);
    EXPECT_EQ(product, a);
    Matrix b(kShift, kShift + 16);
    Mat4Mul(b.data(), kTurn, b.data());
    EXPECT_EQ(product, b);
}

TEST_F(Placements, AnArrayIsReadUpToItsFirstMissingElement) {
    comkit::SafeArray full = comkit::SafeArray::Vector(VT_R8, 16);
    for (LONG i = 0; i < 16; ++i) full.Put(i, static_cast<double>(i));
    Matrix out = Filled(-1);
    EXPECT_EQ(1, ReadPlacementArray(full.Get(), out.data()));
    EXPECT_EQ((Matrix{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), out);

    comkit::SafeArray shortArray = comkit::SafeArray::Vector(VT_R8, 10);
    // Ten elements only: the first ten arrive, the rest keep their -1, and the result 0 tells the
    // caller that the matrix is incomplete.
    for (LONG i = 0; i < 10; ++i) shortArray.Put(i, 5.0);
    out = Filled(-1);
    EXPECT_EQ(0, ReadPlacementArray(shortArray.Get(), out.data()));
    EXPECT_EQ((Matrix{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, -1, -1, -1, -1, -1, -1}), out);
    EXPECT_EQ(0, ReadPlacementArray(nullptr, out.data()));
}

TEST_F(Placements, OccurrencesReferencesAndOtherElements) {
    ComPtr<FakeDispatch> occurrence = Occurrence(kTurn);
    ComPtr<FakeDispatch> inner = host.MakeReference("inner", occurrence.Get(), kShift);
    ComPtr<FakeDispatch> outer = host.MakeReference("outer", inner.Get(), kScale);
    ComPtr<FakeDispatch> failing = Occurrence(kTurn, E_FAIL);
    ComPtr<FakeDispatch> toNothing = host.MakeReference("nothing", nullptr, kShift);
    ComPtr<FakeDispatch> other = host.MakeTyped("other", sehost::kTypeDrawingView);
    ComPtr<FakeDispatch> toOther = host.MakeReference("other", other.Get(), kShift);
    ComPtr<FakeDispatch> toFailing = host.MakeReference("failing", failing.Get(), kShift);
    ComPtr<FakeDispatch> ownFails = host.MakeReference("own", occurrence.Get(), kShift, E_FAIL);
    // Sevens tell a buffer that was left alone from one that was set to zeros.
    const Matrix unchanged = Filled(7);
    // A failed read answers 1 at either level, but the output differs: the object's own failure
    // leaves zeros, while a failure in the object behind a reference leaves the buffer alone. In
    // the nested row the translation (11, 22, 33) is doubled last, to (22, 44, 66).
    struct Case {
        const char* what;
        IDispatch* object;
        HRESULT result;
        Matrix out;
    } cases[] = {
        {"occurrence", occurrence.Get(), 0, Matrix(kTurn, kTurn + 16)},
        {"reference to a reference: innermost first", outer.Get(), 0, Mul(Mul(kTurn, kShift).data(), kScale)},
        {"failed occurrence read: zeros", failing.Get(), 1, Filled(0)},
        {"reference to nothing", toNothing.Get(), E_INVALIDARG, unchanged},
        {"reference to another kind", toOther.Get(), E_NOTIMPL, unchanged},
        {"reference to a failed occurrence", toFailing.Get(), 1, unchanged},
        {"reference whose own matrix fails", ownFails.Get(), 1, Filled(0)},
        {"another kind", other.Get(), E_NOTIMPL, unchanged},
        {"no object", nullptr, E_INVALIDARG, unchanged},
    };
    for (const Case& c : cases) {
        Matrix out = unchanged;
        EXPECT_EQ(c.result, Place(c.object, &out)) << c.what;
        EXPECT_EQ(c.out, out) << c.what;
    }
    EXPECT_EQ(E_INVALIDARG, GetObjectPlacement(occurrence.Get(), nullptr));
}

TEST_F(Placements, OnlyAnEventWithOneElementSetsTheInPlacePlacement) {
    const double before[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    // The placement is a global, so a known matrix goes in first to show which events leave it
    // alone.
    memcpy(InPlacePlacement, before, sizeof InPlacePlacement);
    ComPtr<FakeDispatch> a = Occurrence(kTurn);
    ComPtr<FakeDispatch> b = Occurrence(kShift);
    ComPtr<FakeDispatch> none = host.MakeCollection("none", {});
    ComPtr<FakeDispatch> two = host.MakeCollection("two", {a.Get(), b.Get()});
    ComPtr<FakeDispatch> one = host.MakeCollection("one", {a.Get()});
    ComPtr<CSEDocumentEvents> sink = comkit::Make<CSEDocumentEvents>(nullptr);
    auto current = [] { return Matrix(InPlacePlacement, InPlacePlacement + 16); };
    // The ignored events answer 0 just as the accepted one does, so only the global shows the
    // difference.
    EXPECT_EQ(0, sink->OnPlacementEvent(nullptr));
    EXPECT_EQ(0, sink->OnPlacementEvent(none.Get()));
    EXPECT_EQ(0, sink->OnPlacementEvent(two.Get()));
    EXPECT_EQ(Matrix(before, before + 16), current());
    EXPECT_EQ(0, sink->OnPlacementEvent(one.Get()));
    EXPECT_EQ(Matrix(kTurn, kTurn + 16), current());
    // Later tests in the same process would otherwise find this test's matrix in the global.
    memset(InPlacePlacement, 0, sizeof InPlacePlacement);
}

}  // namespace
