/*
 * Turns the tree of interface objects into screen rectangles, pointer hits and one batch of
 * geometry, by one recursive walk with three modes. Walk sorts the root canvases and fits each to
 * the window; Visit then goes down from parent to child, handing on a rectangle, a matrix and the
 * group state. Every mode computes the rectangles, so a drawing or hit walk also counts as layout.
 * Rectangle setters raise a shared version number, and the rectangle getters call Layout first,
 * which walks again only if the version, the frame or the window size has changed.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace engine {

namespace {
// Shared by all worlds, so a change in one makes the others lay out again too. It only signals
// that something changed and publishes no other data, so relaxed order is enough.
std::atomic<std::uint64_t> g_LayoutVersion{1};

// What the walks look for on an object, found in one pass over its
// components: for each kind the first one not being destroyed, as
// GetComponent would find it.
struct UIParts {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    UIStack* stack = nullptr;
    bool graphics = false;
};

UIParts PartsOf(const SceneObject& o) {
    UIParts parts;
    for (const auto& c : o.Components()) {
        const std::uint16_t marks = c->Marks();
        if (marks == 0) continue;
        if (marks & UIMarks::Graphic) parts.graphics = true;
        if (c->IsDestroying()) continue;
        // The casts below are unchecked, so a component may carry a mark only if it really is of
        // that type.
        Component* comp = c.get();
        if ((marks & UIMarks::Canvas) && !parts.canvas) parts.canvas = static_cast<Canvas*>(comp);
        if ((marks & UIMarks::Rect) && !parts.rect) parts.rect = static_cast<RectTransform*>(comp);
        if ((marks & UIMarks::Group) && !parts.group) parts.group = static_cast<CanvasGroup*>(comp);
        if ((marks & UIMarks::Raycaster) && !parts.raycaster) parts.raycaster = static_cast<GraphicRaycaster*>(comp);
        if ((marks & UIMarks::Stack) && !parts.stack) parts.stack = static_cast<UIStack*>(comp);
    }
    return parts;
}

Canvas* CanvasOn(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if ((c->Marks() & UIMarks::Canvas) && !c->IsDestroying()) return static_cast<Canvas*>(c.get());
    }
    return nullptr;
}

float AngleZ(const Quat& q) {
    // The rotation about Z of an interface object (it never tilts out of the screen).
    return std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
}
}  // namespace

// --- RectTransform -----------------------------------------------------------

bool UIMatrix::Inverse(UIMatrix& out) const {
    // A determinant near zero means the rectangle is squashed to a line or a point, as with a
    // scale of 0; out is then left untouched. out must not be this same matrix, because col0 is
    // overwritten before it is read for col1.
    const float det = col0.x * col1.y - col1.x * col0.y;
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.f / det;
    out.col0 = Vec2(col1.y, -col0.y) * inv;
    out.col1 = Vec2(-col1.x, col0.x) * inv;
    out.origin = -(out.col0 * origin.x + out.col1 * origin.y);
    return true;
}

void RectTransform::MarkLayoutDirty() { g_LayoutVersion.fetch_add(1, std::memory_order_relaxed); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vec2 s) {
    sizeDelta = s;
    MarkLayoutDirty();
}
void RectTransform::SetPivot(Vec2 p) {
    pivot = p;
    MarkLayoutDirty();
}
// Insets are left, bottom, right, top. With (10, 20, 30, 40) in a 200 by 100 parent, sizeDelta is
// (-40, -60) and the size 160 by 40; the shift of (-10, -10) puts the centre at (90, 40) from the
// parent's lower left corner, so the left edge lies at 10 and the bottom at 20.
void RectTransform::Stretch(Vec4 insets) {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    sizeDelta = Vec2(-insets.x - insets.z, -insets.y - insets.w);
    anchoredPosition = Vec2((insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f);
    pivot = Vec2(0.5f);
    MarkLayoutDirty();
}

namespace {
// Brings the results up to date before a getter reads them. In a world without an interface system
// nothing runs, and the getter returns what was last stored.
void EnsureLayout(const Component& c) {
    if (UISystem* ui = UISystem::Find(c.GetWorld())) ui->Layout();
}
}  // namespace

UIRect RectTransform::Rect() const {
    EnsureLayout(*this);
    return m_Rect;
}
const UIMatrix& RectTransform::LocalToScreen() const {
    EnsureLayout(*this);
    return m_ToScreen;
}
std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    EnsureLayout(*this);
    const Vec2 mn = m_Rect.Min(), mx = m_Rect.Max();
    return {m_ToScreen.Apply(mn), m_ToScreen.Apply({mn.x, mx.y}), m_ToScreen.Apply(mx), m_ToScreen.Apply({mx.x, mn.y})};
}
UIRect RectTransform::ScreenRect() const {
    const auto c = ScreenCorners();
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}
Vec2 RectTransform::ScreenCenter() const {
    EnsureLayout(*this);
    return m_ToScreen.Apply(m_Rect.Center());
}
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    EnsureLayout(*this);
    UIMatrix inv;
    return m_ToScreen.Inverse(inv) && m_Rect.Contains(inv.Apply(screen));
}
// Visit stamps the rectangles it reaches, so an inactive object, or one below a switched-off
// canvas, keeps an older stamp and reports false.
bool RectTransform::IsLaidOut() const {
    UISystem* ui = UISystem::Find(GetWorld());
    if (!ui) return false;
    ui->Layout();
    return m_LayoutStamp == ui->LayoutStamp();
}

// --- Canvas ------------------------------------------------------------------

bool Canvas::IsRoot() const {
    // A canvas above counts even when it is disabled, so this one stays nested and is not drawn as
    // a root of its own while its parent is switched off.
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        if (CanvasOn(*o)) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        if (Canvas* c = CanvasOn(*o)) root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    // The scale depends on the root canvas and the window alone, so asking
    // for it (the camera does, every frame) need not lay out the interface.
    Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    if (UISystem* ui = UISystem::Find(GetWorld()); ui && ui->IsRegistered(*root)) {
        root->m_Scale = ui->RootScale(*root);
    }
    return root->m_Scale;
}

Vec2 Canvas::ReferenceFor(Vec2 screen) const { return screen.x > screen.y ? referenceLandscape : referencePortrait; }

float Canvas::ScaleFor(Vec2 screen) const {
    const Vec2 ref = ReferenceFor(screen);
    if (ref.x <= 0.f || ref.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    // Between the width's and the height's ratio, in log space: a window twice
    // as wide and half as tall keeps the scale of the reference.
    const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    // With a reference of 1920 by 1080 and a window of 2560 by 1080, lw is about 0.415 and lh is
    // 0: a match of 0 gives 1.333, a match of 1 gives 1, and 0.5 gives about 1.155.
    return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
}

void Canvas::OnEnable() { UISystem::Of(GetWorld()).Add(*this); }
void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find(GetWorld())) ui->Remove(*this);
}

// --- UISystem ----------------------------------------------------------------

UISystem::UISystem(World& world) : m_World(world) {
    m_Canvases.reserve(32);
    m_Roots.reserve(32);
    m_Selectables.reserve(64);
    m_Deferred.reserve(8);
}

UISystem& UISystem::Of(World& world) {
    if (UISystem* existing = world.Service<UISystem>()) return *existing;
    return world.AddService<UISystem>(world);
}

UISystem* UISystem::Find(const World& world) { return world.Service<UISystem>(); }

Vec2 UISystem::ScreenSize() const {
    return Vec2(static_cast<float>(std::max(1, Application::ScreenWidth())),
                static_cast<float>(std::max(1, Application::ScreenHeight())));
}

float UISystem::RootScale(const Canvas& root) const {
    // The limits keep the factor above zero, which Walk needs to divide the screen by it.
    return root.ScaleFor(ScreenSize()) * std::clamp(root.userScale, 0.5f, 2.f);
}

bool UISystem::IsRegistered(const Canvas& canvas) const {
    return std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) != m_Canvases.end();
}

void UISystem::Add(Canvas& canvas) {
    // A canvas already listed keeps its place. One that was removed and added again gets a new
    // number, and so comes after the others with the same sortOrder.
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) != m_Canvases.end()) return;
    canvas.m_Order = m_NextOrder++;
    m_Canvases.push_back(&canvas);
    RectTransform::MarkLayoutDirty();
}
void UISystem::Remove(Canvas& canvas) {
    std::erase(m_Canvases, &canvas);
    std::erase(m_Roots, &canvas);
    RectTransform::MarkLayoutDirty();
}
void UISystem::Add(Selectable& s) {
    if (std::find(m_Selectables.begin(), m_Selectables.end(), &s) == m_Selectables.end()) m_Selectables.push_back(&s);
}
void UISystem::Remove(Selectable& s) { std::erase(m_Selectables, &s); }
void UISystem::AddModal(ModalScope& scope) {
    // Adding a scope again moves it to the end, whereas a selectable added twice keeps its first
    // place.
    std::erase(m_Modals, &scope);
    m_Modals.push_back(&scope);
}
void UISystem::RemoveModal(ModalScope& scope) { std::erase(m_Modals, &scope); }

void UISystem::Layout() {
    const std::uint64_t frame = m_World.GetTime().frameCount;
    const std::uint64_t version = g_LayoutVersion.load(std::memory_order_relaxed);
    const Vec2 screen = ScreenSize();
    if (frame == m_LayoutFrame && version == m_LayoutVersion && screen == m_LayoutScreen) return;
    LayoutNow();
}

void UISystem::LayoutNow() {
    // A getter called from Populate lands here in the middle of a walk. It must not start another
    // one, so it reads the values as far as the walk has got.
    if (m_Walking) return;
    m_LayoutFrame = m_World.GetTime().frameCount;
    m_LayoutVersion = g_LayoutVersion.load(std::memory_order_relaxed);
    m_LayoutScreen = ScreenSize();
    Walk(Mode::Layout);
}

void UISystem::SortCanvases() {
    m_Roots.clear();
    for (Canvas* c : m_Canvases) {
        if (c->IsRoot()) m_Roots.push_back(c);
    }
    // A handful of canvases: an insertion sort, which (unlike std::stable_sort)
    // needs no buffer, so a frame of interface allocates nothing.
    auto before = [](const Canvas* a, const Canvas* b) {
        // Numbers handed out by Add are unique, so a tie on sortOrder is settled by age: the
        // canvas added first ends up underneath.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->m_Order < b->m_Order;
    };
    for (std::size_t i = 1; i < m_Roots.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(m_Roots[j], m_Roots[j - 1]); --j) std::swap(m_Roots[j], m_Roots[j - 1]);
    }
}

void UISystem::Walk(Mode mode) {
    m_Walking = true;
    ++m_Stamp;
    SortCanvases();
    const Vec2 screen = ScreenSize();
    for (Canvas* canvas : m_Roots) {
        const float s = RootScale(*canvas);
        canvas->m_Scale = s;
        const Vec2 size = screen / s;
        // Canvas units have their zero at the centre of the window. At 1920 by 1080 and a scale of
        // 1.5 the rectangle is 1280 by 720 from (-640, -360), and m takes its left edge to -640 *
        // 1.5 + 960 = 0.
        const UIRect rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        UIMatrix m;
        m.col0 = Vec2(s, 0.f);
        m.col1 = Vec2(0.f, s);
        m.origin = screen * 0.5f;
        SceneObject& root = canvas->Owner();
        // The root canvas's own rectangle is the window, whatever it says.
        if (RectTransform* rt = PartsOf(root).rect) {
            rt->m_Rect = rect;
            rt->m_ToScreen = m;
            rt->m_LayoutStamp = m_Stamp;
        }
        WalkState st;
        Visit(root, rect, m, st, mode);
        // Subtrees put off while drawing come last, over the whole canvas.
        m_DrawingDeferred = true;
        // While the flag is up Visit defers nothing, so the list can't grow here and a put-off
        // subtree doesn't put itself off again; a drawOnTop object inside one is drawn in its
        // usual place.
        for (std::size_t i = 0; i < m_Deferred.size(); ++i) {
            const Deferred d = m_Deferred[i];
            Visit(*d.object, d.parentRect, d.parentM, d.st, mode);
        }
        m_Deferred.clear();
        m_DrawingDeferred = false;
    }
    // One texture, one blend state: the whole interface, every canvas in its
    // order, is a single draw.
    if (m_Geometry && !m_Geometry->indices.empty()) {
        m_Geometry->batches.push_back({0u, static_cast<std::uint32_t>(m_Geometry->indices.size())});
    }
    m_Walking = false;
}

// st comes by value, so what a group changes reaches its own subtree and not the siblings.
void UISystem::Visit(SceneObject& o, const UIRect& parentRect, const UIMatrix& parentM, WalkState st, Mode mode) {
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    if (mode == Mode::Draw && !m_DrawingDeferred) {
        if (const RectTransform* rt = o.GetComponent<RectTransform>(); rt && rt->drawOnTop) {
            // Saves the parent's state, since this object's own group and rectangle are applied
            // when it is visited later.
            m_Deferred.push_back({&o, parentRect, parentM, st});
            return;
        }
    }
    UIRect rect = parentRect;
    UIMatrix m = parentM;
    bool isRootCanvas = false;
    const UIParts parts = PartsOf(o);
    if (const Canvas* c = parts.canvas) {
        if (!c->Enabled()) return;
        isRootCanvas = c->IsRoot();
    }
    if (RectTransform* rt = parts.rect; rt && !isRootCanvas) {
        const Vec2 pmin = parentRect.Min(), psize(parentRect.width, parentRect.height);
        const Vec2 aMin = pmin + rt->anchorMin * psize, aMax = pmin + rt->anchorMax * psize;
        const Vec2 size = (aMax - aMin) + rt->sizeDelta;
        // The pivot point lies at its own share of the way between the anchors. With a parent of
        // (-400, -300, 800, 600), anchors and pivot (1, 1), sizeDelta (100, 50) and
        // anchoredPosition (-10, -10), both anchors are (400, 300), the pivot lands on (390, 290),
        // and the rectangle covers 290 to 390 across and 240 to 290 up.
        const Vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        // Measured from the pivot, which makes it the centre of turning and scaling.
        rect = UIRect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
        const Quat q = o.LocalRotation();
        const Vec3 scale = o.LocalScale();
        float cs = 1.f, sn = 0.f;
        if (q.x == 0.f && q.y == 0.f && q.z == 0.f) {
            // Unturned, as nearly every interface object is: the angle is a
            // signed zero, whose cosine is 1 and sine the zero itself.
            sn = 2.f * (q.w * q.z + q.x * q.y);
        } else {
            const float angle = AngleZ(q);
            cs = std::cos(angle);
            sn = std::sin(angle);
        }
        UIMatrix local;
        local.col0 = Vec2(cs, sn) * scale.x;
        local.col1 = Vec2(-sn, cs) * scale.y;
        local.origin = pivotPos;
        m = parentM * local;
        rt->m_Rect = rect;
        rt->m_ToScreen = m;
        rt->m_LayoutStamp = m_Stamp;
    }
    if (const CanvasGroup* g = parts.group; g && g->Enabled()) {
        // Nested groups multiply, 0.5 in 0.5 giving 0.25; ignoring the parents starts again from
        // the group's own alpha. Blocking can only be lost on the way down, not regained.
        st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
        st.blocks = st.blocks && g->blocksRaycasts;
    }
    if (const GraphicRaycaster* r = parts.raycaster; r && r->Enabled()) st.raycast = true;
    if (const UIStack* stack = parts.stack; stack && stack->Enabled()) {
        // Has to run before the children are visited, so that this same walk places them. The
        // fields are written directly, because a setter would raise the version from inside the
        // layout. With widths of 100 and 50 and a spacing of 10 the children start at 0 and 110.
        float at = 0.f;
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            SceneObject* child = o.Child(i);
            RectTransform* crt = PartsOf(*child).rect;
            if (!crt || !child->ActiveInHierarchy()) continue;
            if (stack->horizontal) {
                crt->anchorMin = crt->anchorMax = crt->pivot = Vec2(0.f, 0.5f);
                crt->anchoredPosition = Vec2(at, 0.f);
                at += crt->sizeDelta.x + stack->spacing;
            } else {
                crt->anchorMin = crt->anchorMax = crt->pivot = Vec2(0.5f, 1.f);
                crt->anchoredPosition = Vec2(0.f, -at);
                at += crt->sizeDelta.y + stack->spacing;
            }
        }
    }

    if (mode != Mode::Layout && parts.graphics) {
        // An object's own graphics come before its children, so the children cover them.
        for (const auto& comp : o.Components()) {
            if (!(comp->Marks() & UIMarks::Graphic)) continue;
            auto* graphic = static_cast<Graphic*>(comp.get());
            if (!graphic->IsActiveAndEnabled()) continue;
            if (mode == Mode::Draw) {
                // Full transparency skips the drawing only; the hit branch doesn't look at alpha.
                if (st.alpha <= 0.f) continue;
                UIMeshWriter writer(*m_Geometry, m);
                graphic->Populate(writer, rect, st.alpha);
            } else if (st.raycast && st.blocks && graphic->raycastTarget) {
                UIMatrix inv;
                if (m.Inverse(inv) && rect.Contains(inv.Apply(m_HitPoint))) m_Hit = graphic;  // later draws on top
            }
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), rect, m, st, mode);
}

Graphic* UISystem::Raycast(Vec2 screen) {
    if (m_Walking) return nullptr;
    m_HitPoint = screen;
    m_Hit = nullptr;
    Walk(Mode::Hit);
    // The hit walk lays out every rectangle on its way, so it stands for this
    // frame's layout as the drawing walk does.
    MarkLaidOut();
    return m_Hit;
}

void UISystem::BuildGeometry(UIGeometry& out) {
    if (m_Walking) return;
    out.Clear();
    // Set only for the draw: Visit writes through it, and Walk takes null to mean there is no
    // batch to add.
    m_Geometry = &out;
    Walk(Mode::Draw);
    m_Geometry = nullptr;
    MarkLaidOut();
}

// Lets a later Layout in the same frame return at once if nothing has changed since.
void UISystem::MarkLaidOut() {
    m_LayoutFrame = m_World.GetTime().frameCount;
    m_LayoutVersion = g_LayoutVersion.load(std::memory_order_relaxed);
    m_LayoutScreen = ScreenSize();
}

}  // namespace engine
